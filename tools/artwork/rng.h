#pragma once

#include <cstdint>
#include <random>

// Random numbers built only on the raw output of std::mt19937, whose sequence
// the standard fixes; the library's distributions differ between vendors, and
// the artwork must come out the same wherever it is rebuilt.
class Rng
{
public:
    explicit Rng(std::uint32_t seed);

    std::uint32_t next();
    double uniform();                      // [0, 1)
    double uniform(double low, double high);
    int below(int count);                  // [0, count)
    bool chance(double probability);
    double normal(double mean, double deviation);

private:
    std::mt19937 m_engine;
    bool m_hasSpare = false;
    double m_spare = 0.0;
};
