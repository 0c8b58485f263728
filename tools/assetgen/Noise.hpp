// Smooth two-dimensional value noise, summed over octaves, for nebulae, planet surfaces and
// clouds. It hashes lattice points from a seed instead of keeping a table, so any area of
// any size can be sampled.
#pragma once

#include <cstdint>

namespace assetgen {

class ValueNoise {
public:
    explicit ValueNoise(std::uint32_t seed) : seed_(seed) {}

    // In [0, 1], one lattice cell per unit.
    float at(float x, float y) const;
    // Octaves of doubling frequency and halving weight, scaled back into [0, 1].
    float fractal(float x, float y, int octaves) const;

private:
    float lattice(int x, int y) const;

    std::uint32_t seed_;
};

} // namespace assetgen
