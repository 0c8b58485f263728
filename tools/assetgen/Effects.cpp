#include "Dsp.hpp"
#include "Sounds.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {

StereoBuffer shootSound() {
    // Each press of fire starts two of these at the same moment, and enemies fire the same
    // sound; the copies add up. A zap that keeps its loudness close to its peak is heard over
    // the music at a lower peak than one that dies away, so this one holds a saturated body
    // for 40 ms and then rings out quickly, 0.15 s in all.
    constexpr float seconds = 0.15f;
    constexpr float bodySeconds = 0.04f;
    constexpr float ring = 0.3f;
    constexpr float drive = 4.0f;
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    StereoBuffer out(frames);
    // The two sides differ slightly in pitch, which widens the zap.
    const float spread[] = {1.0f, 1.018f};
    for (int side = 0; side < 2; ++side) {
        Phase phase;
        Filter filter;
        for (std::size_t i = 0; i < frames; ++i) {
            const float t = static_cast<float>(i) / sampleRate;
            phase.advance((170.0f + 1650.0f * std::exp(-t / 0.03f)) * spread[side]);
            filter.set(700.0f + 6000.0f * std::exp(-t / 0.05f), 0.35f);
            const float tone = filter.lowpass(0.6f * square(phase) + 0.4f * saw(phase));
            // A fast attack, the body, then the ring, falling from the body's end within 2 ms
            // and dying away; a last short fade ends the sound on silence.
            const float after = t - bodySeconds;
            const float body = after < 0.0f
                                   ? 1.0f
                                   : ring * std::exp(-after / 0.04f) +
                                         (1.0f - ring) * std::max(0.0f, 1.0f - after / 0.002f);
            const float env =
                std::min(1.0f, t / 0.001f) * body * std::min(1.0f, (seconds - t) / 0.01f);
            (side == 0 ? out.left(i) : out.right(i)) = tone * env;
        }
    }
    out.normalise(1.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        out.left(i) = std::tanh(drive * out.left(i));
        out.right(i) = std::tanh(drive * out.right(i));
    }
    out.normalise(shotPeak);
    return out;
}

StereoBuffer thrusterLoop() {
    constexpr float loopSeconds = 2.0f;
    constexpr float warmUpSeconds = 0.5f;
    constexpr float fadeSeconds = 0.25f;
    const auto loop = static_cast<std::size_t>(loopSeconds * sampleRate);
    const auto warmUp = static_cast<std::size_t>(warmUpSeconds * sampleRate);
    const auto fade = static_cast<std::size_t>(fadeSeconds * sampleRate);

    StereoBuffer out(loop);
    for (int side = 0; side < 2; ++side) {
        // Rendered past the loop's end; the extra tail is faded over the start below.
        std::vector<float> raw(warmUp + loop + fade);
        Noise noise(70u + static_cast<unsigned>(side));
        // Different noise on each side makes the rumble wide.
        Filter rumble, hiss, humFilter, dcBlock;
        rumble.set(150.0f, 0.3f);
        dcBlock.set(25.0f, 0.0f);
        hiss.set(650.0f, 0.25f);
        humFilter.set(260.0f, 0.2f);
        Phase hum(0.25f * side);
        float brown = 0.0f;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const float t = static_cast<float>(i) / sampleRate;
            const float white = noise.next();
            brown = brown * 0.995f + white * 0.1f;
            hum.advance(55.0f);
            // The throb repeats a whole number of times per loop.
            const float throb = 0.8f + 0.2f * std::sin(twoPi * 6.0f * t);
            // The slowly wandering brown noise would leave the signal off centre without the
            // final high-pass.
            raw[i] = dcBlock.highpass(rumble.lowpass(brown) * 1.4f + hiss.bandpass(white) * 0.18f +
                                      humFilter.lowpass(saw(hum)) * 0.35f * throb);
        }
        for (std::size_t i = 0; i < loop; ++i) {
            float value = raw[warmUp + i];
            if (i < fade) {
                // Equal-power crossfade from the rendered tail into the start.
                const float w = static_cast<float>(i) / fade;
                value = value * std::sqrt(w) + raw[warmUp + loop + i] * std::sqrt(1.0f - w);
            }
            (side == 0 ? out.left(i) : out.right(i)) = value;
        }
    }
    // The game plays its engine far quieter than its music; squeezing the rumble's peaks
    // towards its body keeps it heard against the music all the same. A curve applied
    // sample by sample leaves the seam of the loop as smooth as it was.
    out.normalise(1.0f);
    constexpr float drive = 4.0f;
    for (std::size_t i = 0; i < loop; ++i) {
        out.left(i) = std::tanh(drive * out.left(i));
        out.right(i) = std::tanh(drive * out.right(i));
    }
    out.normalise(0.95f);
    return out;
}

} // namespace assetgen
