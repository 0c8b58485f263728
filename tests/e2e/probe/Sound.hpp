#pragma once

// Mono sound, as float samples, for checks on what the game played: the WAV
// file that OpenAL's wave driver wrote, or a sound asset to look for in it.
// Measures loudness and finds a known sound in the capture by normalised
// cross-correlation, which music or other sounds playing at once do not fool.

#include <cstddef>
#include <string>
#include <vector>

namespace e2e {

struct WaveLayout {
    unsigned rate = 0;
    unsigned channels = 0;
    unsigned frameBytes = 0;
    std::size_t dataOffset = 0; // where the samples start in the file
};

struct Loudness {
    double minDb = 0;
    double maxDb = 0;
    double minAt = 0; // start, in seconds, of the quietest window
};

// Levels of a capture over all its channels, sample by sample as the driver wrote them.
struct Levels {
    double rmsDb = 0;
    double peakDb = 0;
    std::size_t clipped = 0; // samples at either end of the sample format's range
    std::size_t samples = 0;
};

struct Match {
    double ncc = 0;  // normalised cross-correlation, 1 for an exact (scaled) copy
    double at = 0;   // seconds into the capture where the match starts
    double gain = 0; // how loud the found copy is against the part itself
};

class Sound {
public:
    // The capture written by the wave driver. Its header sizes are not trusted,
    // since a program that died leaves them unwritten.
    static Sound fromCapture(const std::string& path);
    // Any file SFML can decode (WAV, OGG, FLAC), resampled to `rate`.
    static Sound fromAsset(const std::string& path, unsigned rate);
    static WaveLayout layout(const std::string& capturePath);
    // Root mean square, peak and clipped samples of every channel of the capture within
    // [from, to) seconds; before any mixing into mono, which would hide a clipped side.
    static Levels levels(const std::string& capturePath, double from, double to);

    unsigned rate() const;
    double seconds() const;

    // Levels in dB of full scale over consecutive windows within [from, to).
    Loudness loudness(double from, double to, double window) const;

    // Best match of `part` (from `partFrom`, `partSeconds` long) starting
    // anywhere within [from, to] of this sound, among those at least `minGain`
    // loud (two copies at once are twice as loud as one).
    Match find(const Sound& part, double partFrom, double partSeconds, double from, double to,
               double minGain = 0) const;

    // Every start of `part` (its first `partSeconds`) within [from, to] that
    // correlates at least `threshold`, the strongest of any closer than
    // `separation` seconds, in order of time.
    std::vector<Match> onsets(const Sound& part, double partSeconds, double from, double to,
                              double threshold, double separation) const;

private:
    Sound(std::vector<float> samples, unsigned rate);

    // The match at every start within [from, to].
    std::vector<Match> correlate(const Sound& part, double partFrom, double partSeconds,
                                 double from, double to) const;

    std::size_t index(double seconds) const;

    std::vector<float> samples_;
    unsigned rate_;
};

} // namespace e2e
