// A stereo signal being synthesised, as floats. Writes past the end wrap round to the start:
// for a piece that loops, a note still ringing at the end then sounds at the beginning, just
// as it does when the loop repeats, so the seam is silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr unsigned sampleRate = 44100;

// Gains placing a mono signal between the sides (−1 left, 0 centre, +1 right) at constant
// power; worked out once per note rather than once per sample.
struct Pan {
    explicit Pan(float position);
    float left;
    float right;
};

class StereoBuffer {
public:
    explicit StereoBuffer(std::size_t frames);

    std::size_t frames() const { return left_.size(); }

    float& left(std::size_t frame) { return left_[wrap(frame)]; }
    float& right(std::size_t frame) { return right_[wrap(frame)]; }
    float left(std::size_t frame) const { return left_[wrap(frame)]; }
    float right(std::size_t frame) const { return right_[wrap(frame)]; }

    void addPanned(std::size_t frame, float sample, const Pan& pan) {
        const std::size_t at = wrap(frame);
        left_[at] += sample * pan.left;
        right_[at] += sample * pan.right;
    }
    // Adds every frame of other, scaled by gain; both must be the same length.
    void mix(const StereoBuffer& other, float gain);
    // Scales the whole signal so that its loudest sample has magnitude peak.
    void normalise(float peak);
    // Scales the whole signal so that the root mean square of its middle, the mean of the two
    // sides (what a listener folding the sides together hears), is rms.
    void setLoudness(float rms);
    // Left and right interleaved as signed 16-bit samples, rounded and clamped.
    std::vector<std::int16_t> interleaved() const;

private:
    // Most frames are inside the buffer; the division is only paid by the few that are not.
    std::size_t wrap(std::size_t frame) const {
        return frame < left_.size() ? frame : frame % left_.size();
    }

    std::vector<float> left_;
    std::vector<float> right_;
};

} // namespace assetgen
