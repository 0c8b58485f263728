/*
 * Works out panning gains and performs the operations that span a whole stereo signal, held as two
 * float arrays of equal length. The two level methods measure the signal as it stands, so they
 * belong after the last note or mix, and the later call decides the final level. Values may go
 * beyond ±1 until the conversion to integers clamps them.
 */
#include "StereoBuffer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace assetgen {

StereoBuffer::StereoBuffer(std::size_t frames) : left_(frames, 0.0f), right_(frames, 0.0f) {
    // wrap() takes a remainder by the length, which must therefore not be zero.
    if (frames == 0)
        throw std::invalid_argument("StereoBuffer needs at least one frame");
}

Pan::Pan(float position) {
    // Maps −1..1 to 0..π/2. The centre gives π/4 and about 0.707 on both sides, whose squares add
    // up to 1.
    const float angle = (std::clamp(position, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    left = std::cos(angle);
    right = std::sin(angle);
}

void StereoBuffer::mix(const StereoBuffer& other, float gain) {
    if (other.frames() != frames())
        throw std::invalid_argument("StereoBuffer::mix: lengths differ, " +
                                    std::to_string(other.frames()) + " against " +
                                    std::to_string(frames()));
    for (std::size_t i = 0; i < frames(); ++i) {
        left_[i] += other.left_[i] * gain;
        right_[i] += other.right_[i] * gain;
    }
}

void StereoBuffer::normalise(float peak) {
    float loudest = 0.0f;
    for (std::size_t i = 0; i < frames(); ++i)
        loudest = std::max({loudest, std::fabs(left_[i]), std::fabs(right_[i])});
    if (loudest <= 0.0f)
        return;
    const float gain = peak / loudest;
    for (std::size_t i = 0; i < frames(); ++i) {
        left_[i] *= gain;
        right_[i] *= gain;
    }
}

void StereoBuffer::setLoudness(float rms) {
    double energy = 0.0;
    for (std::size_t i = 0; i < frames(); ++i) {
        const double middle = 0.5 * (double(left_[i]) + double(right_[i]));
        energy += middle * middle;
    }
    // Silence has no level to scale, and neither do sides that cancel exactly; the signal stays
    // unchanged.
    if (energy <= 0.0)
        return;
    const auto gain = static_cast<float>(rms / std::sqrt(energy / double(frames())));
    for (std::size_t i = 0; i < frames(); ++i) {
        left_[i] *= gain;
        right_[i] *= gain;
    }
}

std::vector<std::int16_t> StereoBuffer::interleaved() const {
    std::vector<std::int16_t> samples;
    samples.reserve(frames() * 2);
    const auto convert = [](float value) {
        // Clamped before narrowing: 1.5 rounds to 49151 and becomes 32767.
        return static_cast<std::int16_t>(
            std::clamp(std::lround(value * 32767.0f), -32768L, 32767L));
    };
    for (std::size_t i = 0; i < frames(); ++i) {
        samples.push_back(convert(left_[i]));
        samples.push_back(convert(right_[i]));
    }
    return samples;
}

} // namespace assetgen
