// The building blocks of the synthesiser: band-limited oscillators, envelopes and filters.
// Everything runs one sample at a time at the generator's sample rate.
#pragma once

#include "StereoBuffer.hpp"

#include <cmath>
#include <vector>

namespace assetgen {

constexpr float twoPi = 6.28318531f;

inline float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Smooths the jump of a saw or square wave over one sample either side of it, which keeps
// high notes free of the harsh aliasing of naive waveforms.
inline float polyBlep(float phase, float step) {
    if (phase < step) {
        const float t = phase / step;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - step) {
        const float t = (phase - 1.0f) / step;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// A phase in [0, 1) that advances by frequency / sampleRate per sample.
class Phase {
public:
    explicit Phase(float start = 0.0f) : value_(start) {}
    float value() const { return value_; }
    float advance(float frequency) {
        step_ = frequency / static_cast<float>(sampleRate);
        value_ += step_;
        value_ -= std::floor(value_);
        return value_;
    }
    float step() const { return step_; }

private:
    float value_;
    float step_ = 0.0f;
};

inline float sine(const Phase& p) { return std::sin(twoPi * p.value()); }
inline float saw(const Phase& p) { return 2.0f * p.value() - 1.0f - polyBlep(p.value(), p.step()); }
inline float square(const Phase& p) {
    float phase2 = p.value() + 0.5f;
    phase2 -= std::floor(phase2);
    return (p.value() < 0.5f ? 1.0f : -1.0f) + polyBlep(p.value(), p.step()) -
           polyBlep(phase2, p.step());
}
inline float triangle(const Phase& p) { return 1.0f - 4.0f * std::fabs(p.value() - 0.5f); }

// exp(−t / seconds) sample by sample, by one multiplication instead of an exponential.
class Decay {
public:
    explicit Decay(float seconds)
        : factor_(std::exp(-1.0f / (seconds * static_cast<float>(sampleRate)))) {}
    float next() {
        const float current = value_;
        value_ *= factor_;
        return current;
    }

private:
    float factor_;
    float value_ = 1.0f;
};

// Attack, decay, sustain level, release; times in seconds. The note is held for held
// seconds, then released from whatever level it had reached.
struct Envelope {
    float attack;
    float decay;
    float sustain;
    float release;

    float at(float t, float held) const;
    float length(float held) const { return held + release; }
};

// A two-pole state-variable filter (the trapezoidal form, stable at any cutoff).
class Filter {
public:
    void set(float cutoffHz, float resonance);
    float lowpass(float in) {
        tick(in);
        return low_;
    }
    float highpass(float in) {
        tick(in);
        return high_;
    }
    float bandpass(float in) {
        tick(in);
        return band_;
    }

private:
    void tick(float in) {
        const float a1 = 1.0f / (1.0f + g_ * (g_ + k_));
        const float a2 = g_ * a1;
        const float a3 = g_ * a2;
        const float v3 = in - ic2_;
        const float v1 = a1 * ic1_ + a2 * v3;
        const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        low_ = v2;
        band_ = v1;
        high_ = in - k_ * v1 - v2;
    }

    float g_ = 0.0f, k_ = 2.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
    float low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
};

// White noise from a small integer hash state: fast and the same on every run.
class Noise {
public:
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 1u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    unsigned state_;
};

// Room reverberation (parallel damped combs into allpasses, different lengths per side) and
// a ping-pong echo. Both run round the buffer twice and keep the second pass, so the tail
// at the end of a loop carries over into its start exactly as when the loop repeats.
void loopedReverb(StereoBuffer& buffer, float roomSize, float damping, float wet);
void loopedEcho(StereoBuffer& buffer, float delaySeconds, float feedback, float wet);

} // namespace assetgen
