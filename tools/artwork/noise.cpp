/*
 * Builds value noise and gradient noise from one shuffled table of 0 to 255, filled by the
 * constructor and only read afterwards. The gradient sampler hashes the four corners of a unit
 * cell through that table and blends their slopes; the octave sum calls it at rising frequency,
 * and the cellular search takes its jittered points from the lattice hash. The samplers keep no
 * state between calls, so equal arguments give equal results.
 */
#include "noise.h"

#include "rng.h"

#include <cmath>
#include <numeric>

namespace {

double fade(double t)
{
    // The curve has zero first and second derivatives at 0 and 1, so neighbouring cells join
    // without visible creases.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

double grad(int hash, double x, double y)
{
    // Eight directions are plenty for two dimensions.
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return x - y;
    case 2: return -x + y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}

} // namespace

Noise::Noise(Rng &rng)
{
    std::array<int, 256> base{};
    std::iota(base.begin(), base.end(), 0);
    for (int i = 255; i > 0; --i) {
        const int j = rng.below(i + 1);
        std::swap(base[static_cast<std::size_t>(i)], base[static_cast<std::size_t>(j)]);
    }
    // The second half repeats the first, so sums such as 255 + 255 + 1 = 511 index the table
    // without a wrap.
    for (std::size_t i = 0; i < 512; ++i)
        m_perm[i] = base[i & 255];
}

double Noise::gradient(double x, double y) const
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    // The pattern repeats every 256 units; masking also brings negative cells into range, -1
    // becoming 255.
    const int xi = static_cast<int>(fx) & 255;
    const int yi = static_cast<int>(fy) & 255;
    const double xf = x - fx;
    const double yf = y - fy;
    const double u = fade(xf);
    const double v = fade(yf);

    const int aa = perm(perm(xi) + yi);
    const int ab = perm(perm(xi) + yi + 1);
    const int ba = perm(perm(xi + 1) + yi);
    const int bb = perm(perm(xi + 1) + yi + 1);

    const double x1 = lerp(grad(aa, xf, yf), grad(ba, xf - 1.0, yf), u);
    const double x2 = lerp(grad(ab, xf, yf - 1.0), grad(bb, xf - 1.0, yf - 1.0), u);
    return lerp(x1, x2, v);
}

double Noise::fbm(double x, double y, int octaves, double lacunarity, double gain) const
{
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * gradient(x, y);
        total += amplitude;
        // Offset each octave so that lattice points do not line up.
        x = x * lacunarity + 17.31;
        y = y * lacunarity + 5.77;
        amplitude *= gain;
    }
    // Dividing by the summed amplitudes makes the range independent of the octave count, which
    // must be at least one.
    return sum / total * 1.6;
}

double Noise::hash(int x, int y) const
{
    const int h = perm(perm(perm(x & 255) + (y & 255)) + ((x >> 8) & 255) + ((y >> 8) & 255) * 7);
    const int h2 = perm(h + 101);
    // Two table bytes make a 16-bit fraction, at most 65535 / 65536.
    return (h * 256 + h2) / 65536.0;
}

void Noise::cellular(double x, double y, double &nearest, double &second) const
{
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    // Larger than any distance within the 3 × 3 cells searched.
    nearest = 9.0;
    second = 9.0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx;
            const int gy = cy + dy;
            const double px = gx + 0.1 + 0.8 * hash(gx, gy);
            // Swapped and shifted arguments give y a jitter of its own.
            const double py = gy + 0.1 + 0.8 * hash(gy + 913, gx + 57);
            const double d = std::hypot(px - x, py - y);
            if (d < nearest) {
                second = nearest;
                nearest = d;
            } else if (d < second) {
                second = d;
            }
        }
    }
}
