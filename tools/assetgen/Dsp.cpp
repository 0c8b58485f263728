/*
 * Computes envelope levels, tunes the filter and applies the two looped effects. The reverb feeds
 * one mono signal to a chain of delay lines per side, while the echo passes its signal between two
 * lines. Both effects leave the buffer untouched until their two passes are done and only then add
 * the wet signal; mixing earlier would feed the first pass's output into the second.
 */
#include "Dsp.hpp"

#include <algorithm>
#include <array>

namespace assetgen {

// The strict comparisons also guard the divisions: a stage of zero length is skipped and never
// divided by. With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 gives 1 - 0.5 * 0.1 / 0.2 =
// 0.75. A note let go at 0.05 fades from 0.5, the level its attack had reached.
float Envelope::at(float t, float held) const {
    const auto heldLevel = [this](float time) {
        if (time < attack)
            return time / attack;
        if (time < attack + decay)
            return 1.0f - (1.0f - sustain) * (time - attack) / decay;
        return sustain;
    };
    if (t < 0.0f)
        return 0.0f;
    if (t < held)
        return heldLevel(t);
    const float released = t - held;
    if (released >= release)
        return 0.0f;
    return heldLevel(held) * (1.0f - released / release);
}

// Changes the coefficients only and keeps the filter's state, so the cutoff can be swept sample by
// sample.
void Filter::set(float cutoffHz, float resonance) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff is stopped
    // short of it.
    const float limited = std::clamp(cutoffHz, 10.0f, sampleRate * 0.45f);
    g_ = std::tan(3.14159265f * limited / sampleRate);
    // k_ is the damping: 2 without resonance, down to 0.04 at the limit of 0.98. At 0 the filter
    // would ring for ever.
    k_ = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
}

namespace {

// A feedback delay line. The slot at index_ holds the value written one full length ago, so it is
// read before it is overwritten. store_ is a low-pass inside the loop: the higher the damping, the
// faster the treble dies away. The length must not be 0.
class Comb {
public:
    explicit Comb(std::size_t length) : line_(length, 0.0f) {}
    float process(float in, float feedback, float damping) {
        const float out = line_[index_];
        store_ = out * (1.0f - damping) + store_ * damping;
        line_[index_] = in + store_ * feedback;
        if (++index_ == line_.size())
            index_ = 0;
        return out;
    }

private:
    std::vector<float> line_;
    std::size_t index_ = 0;
    float store_ = 0.0f;
};

class Allpass {
public:
    explicit Allpass(std::size_t length) : line_(length, 0.0f) {}
    float process(float in) {
        const float delayed = line_[index_];
        const float out = delayed - in;
        line_[index_] = in + delayed * 0.5f;
        if (++index_ == line_.size())
            index_ = 0;
        return out;
    }

private:
    std::vector<float> line_;
    std::size_t index_ = 0;
};

// Comb and allpass lengths in samples at 44.1 kHz, the right side a little longer so the
// two sides decorrelate into a wide image.
constexpr std::array<std::size_t, 4> combLengths = {1116, 1277, 1422, 1617};
constexpr std::array<std::size_t, 2> allpassLengths = {556, 341};
constexpr std::size_t stereoSpread = 23;

struct ReverbSide {
    explicit ReverbSide(std::size_t spread)
        : combs{Comb(combLengths[0] + spread), Comb(combLengths[1] + spread),
                Comb(combLengths[2] + spread), Comb(combLengths[3] + spread)},
          allpasses{Allpass(allpassLengths[0] + spread), Allpass(allpassLengths[1] + spread)} {}
    float process(float in, float feedback, float damping) {
        float sum = 0.0f;
        for (Comb& comb : combs)
            sum += comb.process(in, feedback, damping);
        for (Allpass& allpass : allpasses)
            sum = allpass.process(sum);
        return sum;
    }
    std::array<Comb, 4> combs;
    std::array<Allpass, 2> allpasses;
};

} // namespace

void loopedReverb(StereoBuffer& buffer, float roomSize, float damping, float wet) {
    ReverbSide left(0), right(stereoSpread);
    // Maps roomSize 0..1 to 0.7..0.98, for example 0.5 to 0.84. Staying below 1 is what makes the
    // tail die away.
    const float feedback = 0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f);
    const std::size_t n = buffer.frames();
    std::vector<float> outLeft(n), outRight(n);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            const float in = (buffer.left(i) + buffer.right(i)) * 0.015f;
            outLeft[i] = left.process(in, feedback, damping);
            outRight[i] = right.process(in, feedback, damping);
        }
    for (std::size_t i = 0; i < n; ++i) {
        buffer.left(i) += outLeft[i] * wet;
        buffer.right(i) += outRight[i] * wet;
    }
}

void loopedEcho(StereoBuffer& buffer, float delaySeconds, float feedback, float wet) {
    // Whole samples, rounded down; 0.25 s at 44.1 kHz is 11025. The delay must come to at least
    // one sample, since the loop reads the lines at once.
    const auto delay = static_cast<std::size_t>(delaySeconds * sampleRate);
    std::vector<float> lineLeft(delay, 0.0f), lineRight(delay, 0.0f);
    const std::size_t n = buffer.frames();
    std::vector<float> outLeft(n), outRight(n);
    std::size_t index = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            // Both values are read before either line is written, as each line feeds the other.
            // The input enters on the left only: with feedback 0.5 the echoes come left at 1,
            // right at 0.5, left at 0.25.
            const float dl = lineLeft[index], dr = lineRight[index];
            // Each echo crosses to the other side.
            lineLeft[index] = (buffer.left(i) + buffer.right(i)) * 0.5f + dr * feedback;
            lineRight[index] = dl * feedback;
            if (++index == delay)
                index = 0;
            outLeft[i] = dl;
            outRight[i] = dr;
        }
    for (std::size_t i = 0; i < n; ++i) {
        buffer.left(i) += outLeft[i] * wet;
        buffer.right(i) += outRight[i] * wet;
    }
}

} // namespace assetgen
