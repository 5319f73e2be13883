#pragma once

#include <array>
#include <cstdint>

class Rng;

// Gradient noise and cellular noise on a permutation table drawn from an Rng,
// so each picture gets its own texture but the same one on every run.
class Noise
{
public:
    explicit Noise(Rng &rng);

    // Perlin gradient noise, roughly in [-1, 1].
    double gradient(double x, double y) const;
    // Sum of octaves of gradient noise, normalised to roughly [-1, 1].
    double fbm(double x, double y, int octaves, double lacunarity = 2.0, double gain = 0.5) const;
    // Distances to the nearest and second-nearest feature point of a jittered
    // unit grid (Worley noise); cell borders lie where the two are close.
    void cellular(double x, double y, double &nearest, double &second) const;
    // A stable pseudo-random value in [0, 1) for an integer lattice point.
    double hash(int x, int y) const;

private:
    int perm(int i) const { return m_perm[static_cast<std::size_t>(i & 511)]; }

    std::array<int, 512> m_perm{};
};
