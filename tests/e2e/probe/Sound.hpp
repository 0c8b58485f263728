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

// Where a looping piece starts in a capture, told by the stretches of its opening: each
// matched on its own, so that a sound over part of the opening hides only the stretches it
// covers.
struct Start {
    double at = 0;          // the start that the earliest clear stretch gives
    double ncc = 0;         // that stretch's correlation
    double spread = 0;      // how far apart the starts that the clear stretches give lie
    std::size_t clear = 0;  // the stretches that matched at least the threshold
    std::size_t pieces = 0; // the stretches of the opening
};

// The stretches of a looping piece, one after another from a known start, that the capture
// holds exactly: nothing else sounding over them and nothing displaced.
struct ExactPieces {
    std::size_t exact = 0;  // pieces that matched at least the threshold
    std::size_t pieces = 0; // pieces the capture holds after the start
    double gain = 0;        // the median gain of the exact pieces
    double lowestGain = 0;  // their lowest and highest gains, which agree for one gain throughout
    double highestGain = 0;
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

    // How far this sound's stretch [partFrom, partFrom + partSeconds) recurs when the sound
    // plays as a loop: its best match anywhere else in the loop, at least `separation`
    // seconds from its own place.
    Match recurrence(double partFrom, double partSeconds, double separation) const;

    // The stretches of this sound's first `openingSeconds`, `pieceSeconds` long every quarter
    // stretch, by which start() tells where it begins.
    static std::vector<double> openingPieces(double openingSeconds, double pieceSeconds);

    // The highest recurrence() of the opening's stretches: how well one could match at a wrong
    // place. A threshold above it leaves start() no wrong place to land on.
    double openingRecurrence(double openingSeconds, double pieceSeconds) const;

    // Where `piece` starts within [from, to]: each stretch of its opening looked for over the
    // whole window; those at least `threshold` correlated are clear.
    Start start(const Sound& piece, double openingSeconds, double pieceSeconds, double from,
                double to, double threshold) const;

    // `piece` played as a loop from `start` until `until`, in stretches `pieceSeconds` long
    // that start every quarter stretch, each looked for within `tolerance` seconds of its place;
    // those at least `threshold` correlated are exact.
    ExactPieces exactPieces(const Sound& piece, double start, double until, double pieceSeconds,
                            double tolerance, double threshold) const;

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
