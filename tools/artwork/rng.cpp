/*
 * Derives every kind of random number from successive 32-bit engine outputs, so results depend on
 * the seed and on the order of calls.
 */
#include "rng.h"

#include <cmath>

Rng::Rng(std::uint32_t seed)
    : m_engine(seed)
{
}

std::uint32_t Rng::next()
{
    return static_cast<std::uint32_t>(m_engine());
}

double Rng::uniform()
{
    // Dividing by 2 to the 32nd keeps the largest output just below 1.
    return next() / 4294967296.0;
}

double Rng::uniform(double low, double high)
{
    return low + (high - low) * uniform();
}

int Rng::below(int count)
{
    if (count <= 1)
        return 0;
    return static_cast<int>(uniform() * count);
}

bool Rng::chance(double probability)
{
    return uniform() < probability;
}

double Rng::normal(double mean, double deviation)
{
    // The spare is stored unscaled, so it suits whatever mean and deviation this call brings.
    if (m_hasSpare) {
        m_hasSpare = false;
        return mean + deviation * m_spare;
    }
    // Box-Muller; 1 - u keeps the logarithm away from zero.
    const double u = 1.0 - uniform();
    const double v = uniform();
    const double radius = std::sqrt(-2.0 * std::log(u));
    const double angle = 2.0 * M_PI * v;
    m_spare = radius * std::sin(angle);
    m_hasSpare = true;
    return mean + deviation * radius * std::cos(angle);
}
