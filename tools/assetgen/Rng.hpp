// A seeded random source for the asset generator. The standard distributions are not
// portable between standard libraries, so numbers are mapped from the engine's words here,
// which keeps every generated file the same byte for byte on every run.
#pragma once

#include <cstdint>
#include <random>

namespace assetgen {

class Rng {
public:
    explicit Rng(std::uint32_t seed) : engine_(seed) {}

    // Uniform in [0, 1), from the top 24 bits of one word.
    float unit() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

    float range(float low, float high) { return low + (high - low) * unit(); }

    // Uniform integer in [low, high]; the modulo bias is far below anything visible or audible.
    int between(int low, int high) {
        const auto span = static_cast<std::uint32_t>(high - low) + 1u;
        return low + static_cast<int>(engine_() % span);
    }

    bool chance(float probability) { return unit() < probability; }

private:
    std::mt19937 engine_;
};

} // namespace assetgen
