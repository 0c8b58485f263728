/*
 * Hashes grid corners into repeatable values and blends them into smooth noise. fractal calls at
 * once per octave, and at blends four lattice corners. Nothing changes after construction, so
 * equal seeds and positions give equal results.
 */
#include "Noise.hpp"

#include <cmath>

namespace assetgen {

float ValueNoise::lattice(int x, int y) const {
    std::uint32_t h = seed_ ^ (static_cast<std::uint32_t>(x) * 0x8da6b343u) ^
                      (static_cast<std::uint32_t>(y) * 0xd8163841u);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // The 24 bits kept here fit a float exactly.
    return static_cast<float>(h >> 8) * (1.0f / 16777215.0f);
}

float ValueNoise::at(float x, float y) const {
    // floor, unlike a plain cast, puts -0.3 in cell -1 rather than 0.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    // The curve is flat at both ends, which hides creases between cells.
    const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth(x - fx);
    const float ty = smooth(y - fy);
    const float top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const float bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

float ValueNoise::fractal(float x, float y, int octaves) const {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave is offset so that lattice points of different octaves never line up.
        sum += weight * at(x + 17.3f * i, y - 9.1f * i);
        total += weight;
        weight *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
    }
    // octaves must be at least 1, or this divides zero by zero.
    return sum / total;
}

} // namespace assetgen
