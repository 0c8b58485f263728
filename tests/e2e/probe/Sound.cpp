/*
 * Turns WAV captures and decoded assets into mono float samples, measures their level and finds
 * one sound inside another. Captures are parsed by parseHeader and sampleAt, while assets go
 * through SFML and are resampled. The searches rest on correlate, which scores the possible starts
 * by FFT: find takes the best, onsets keeps several, and recurrence, start and exactPieces apply
 * them to stretches of a looping piece. Callers give times in seconds, which index turns into
 * sample positions. Both sounds of a search must have the same rate, since correlate compares them
 * sample by sample without converting.
 */
#include "Sound.hpp"

#include <SFML/Audio/InputSoundFile.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace e2e {

namespace {

// Stretches of a piece start a quarter of their length apart, overlapping, so that one fits in
// any gap between other sounds a little longer than a stretch.
double stretchStep(double pieceSeconds) { return pieceSeconds / 4; }

using Complex = std::complex<double>;

std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the value from its highest byte down, whatever the host's byte order: 44 AC 00 00 gives
// 0xAC44, or 44100. Reading through at() makes a header that is cut short throw std::out_of_range.
std::uint32_t le32(const std::vector<char>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | std::uint8_t(bytes.at(at + std::size_t(i)));
    }
    return value;
}

std::uint16_t le16(const std::vector<char>& bytes, std::size_t at) {
    return std::uint16_t(std::uint8_t(bytes.at(at)) | (std::uint8_t(bytes.at(at + 1)) << 8));
}

struct Format {
    WaveLayout layout;
    unsigned bits = 0;
    bool isFloat = false;
};

// Walks the RIFF chunks until the samples begin. The data chunk's own size is not read; callers
// work out the length from the file's size. On return the rate and channel count are not zero, and
// dataOffset lies within the file or at its end.
Format parseHeader(const std::vector<char>& bytes, const std::string& path) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw std::runtime_error(path + " is not a RIFF WAVE file");
    }
    Format format;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        const std::uint32_t size = le32(bytes, at + 4);
        if (id == "fmt ") {
            unsigned tag = le16(bytes, at + 8);
            format.layout.channels = le16(bytes, at + 10);
            format.layout.rate = le32(bytes, at + 12);
            format.layout.frameBytes = le16(bytes, at + 20);
            format.bits = le16(bytes, at + 22);
            // 0xFFFE marks the extensible format, whose real tag stands 24 bytes into the chunk's
            // body: 1 for integer samples, 3 for floats.
            if (tag == 0xFFFE && size >= 40) {
                tag = le16(bytes, at + 32); // first bytes of the sub-format GUID
            }
            format.isFloat = tag == 3;
            if ((tag != 1 && tag != 3) || format.layout.channels == 0 || format.layout.rate == 0) {
                throw std::runtime_error(path + ": unsupported WAV format tag " +
                                         std::to_string(tag));
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                throw std::runtime_error(path + ": data before format");
            }
            format.layout.dataOffset = at + 8;
            return format;
        }
        // Chunks are padded to an even length that their size leaves out: a body of 5 bytes moves
        // on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error(path + ": no data chunk");
}

// Scales a sample to the range from -1 to 1. Eight-bit WAV samples are unsigned around 128, wider
// integers are signed, so 16 bits run from -1 to 32767/32768. The caller must keep `at` inside the
// data, as the float and 8-bit branches do not check it.
float sampleAt(const std::vector<char>& bytes, std::size_t at, const Format& format) {
    if (format.isFloat && format.bits == 32) {
        float value = 0;
        // Copied rather than cast, since the bytes need not be aligned for a float.
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    }
    switch (format.bits) {
    case 8:
        return (std::uint8_t(bytes[at]) - 128) / 128.0f;
    case 16:
        return std::int16_t(le16(bytes, at)) / 32768.0f;
    case 32:
        return float(std::int32_t(le32(bytes, at)) / 2147483648.0);
    default:
        throw std::runtime_error("unsupported sample size " + std::to_string(format.bits));
    }
}

// Radix-2 Fourier transform in place; the size must be a power of two. The inverse divides by the
// size, so a forward and an inverse pass give back the input.
void fft(std::vector<Complex>& data, bool inverse) {
    const std::size_t n = data.size();
    // Puts the data into bit-reversed order, with j counting up from the top bit. For n = 8, index
    // 1 swaps with 4 and 3 with 6; the test i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    // Joins neighbouring transforms of half the length into one, doubling the length until it
    // spans the data; w steps round the unit circle within a block.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2 * M_PI / double(length) * (inverse ? 1 : -1);
        const Complex step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            Complex w(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const Complex u = data[start + k];
                const Complex v = data[start + k + length / 2] * w;
                data[start + k] = u + v;
                data[start + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
    if (inverse) {
        for (Complex& value : data) {
            value /= double(n);
        }
    }
}

// Full scale, 1.0, is 0 dB and 0.5 is about -6 dB. Silence gives minus infinity, which still
// compares correctly with other levels.
double decibels(double rms) {
    return rms > 0 ? 20 * std::log10(rms) : -std::numeric_limits<double>::infinity();
}

} // namespace

Sound::Sound(std::vector<float> samples, unsigned rate)
    : samples_(std::move(samples)), rate_(rate) {}

WaveLayout Sound::layout(const std::string& capturePath) {
    return parseHeader(readFile(capturePath), capturePath).layout;
}

Levels Sound::levels(const std::string& capturePath, double from, double to) {
    const std::vector<char> bytes = readFile(capturePath);
    const Format format = parseHeader(bytes, capturePath);
    const WaveLayout& layout = format.layout;
    const unsigned sampleBytes = format.bits / 8;
    // Samples must be packed without padding, as in 16-bit stereo with 2 × 2 = 4 bytes a frame.
    // The test also keeps the division by frameBytes below from dividing by zero.
    if (sampleBytes == 0 || layout.frameBytes != sampleBytes * layout.channels) {
        throw std::runtime_error(capturePath + ": inconsistent frame size " +
                                 std::to_string(layout.frameBytes));
    }
    // Counted from the file's length; a last frame that was only partly written is dropped by the
    // integer division.
    const std::size_t frames = (bytes.size() - layout.dataOffset) / layout.frameBytes;
    // Clamps to the capture, so a negative time means its start and a time past the end means its
    // end.
    const auto frameAt = [&](double seconds) {
        return std::min(frames, std::size_t(std::max(0.0, seconds) * layout.rate));
    };
    // Integer formats clip at their most negative value and at the next below their top;
    // floats at plus or minus one.
    const float top = format.isFloat ? 1.0f : 1.0f - 1.0f / float(1u << (format.bits - 1));
    Levels result;
    double energy = 0;
    float peak = 0;
    for (std::size_t frame = frameAt(from); frame < frameAt(to); ++frame) {
        for (unsigned channel = 0; channel < layout.channels; ++channel) {
            const float value = sampleAt(
                bytes, layout.dataOffset + frame * layout.frameBytes + channel * sampleBytes,
                format);
            energy += double(value) * value;
            peak = std::max(peak, std::abs(value));
            // With 16 bits `top` is 32767/32768, so the sample values 32767 and -32768 both count
            // as clipped.
            if (value >= top || value <= -1.0f) {
                ++result.clipped;
            }
            ++result.samples;
        }
    }
    if (result.samples == 0) {
        throw std::runtime_error(capturePath + " holds no audio within the stretch asked for");
    }
    result.rmsDb = decibels(std::sqrt(energy / double(result.samples)));
    result.peakDb = decibels(peak);
    return result;
}

// Averages the channels of each frame, so a sound in one of two channels comes out at half its
// level, and opposite channels cancel out.
Sound Sound::fromCapture(const std::string& path) {
    const std::vector<char> bytes = readFile(path);
    const Format format = parseHeader(bytes, path);
    const WaveLayout& layout = format.layout;
    const unsigned sampleBytes = format.bits / 8;
    if (sampleBytes == 0 || layout.frameBytes != sampleBytes * layout.channels) {
        throw std::runtime_error(path + ": inconsistent frame size " +
                                 std::to_string(layout.frameBytes));
    }
    const std::size_t frames = (bytes.size() - layout.dataOffset) / layout.frameBytes;
    std::vector<float> mono(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (unsigned channel = 0; channel < layout.channels; ++channel) {
            sum += sampleAt(bytes,
                            layout.dataOffset + frame * layout.frameBytes + channel * sampleBytes,
                            format);
        }
        mono[frame] = sum / float(layout.channels);
    }
    return Sound(std::move(mono), layout.rate);
}

Sound Sound::fromAsset(const std::string& path, unsigned rate) {
    sf::InputSoundFile file;
    if (!file.openFromFile(path)) {
        throw std::runtime_error("cannot decode " + path);
    }
    const unsigned channels = file.getChannelCount();
    std::vector<sf::Int16> interleaved(std::size_t(file.getSampleCount()));
    // Shrinks the buffer to what was really decoded, which can be less than the file announced.
    interleaved.resize(std::size_t(file.read(interleaved.data(), interleaved.size())));
    const std::size_t frames = interleaved.size() / channels;
    std::vector<float> mono(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (unsigned channel = 0; channel < channels; ++channel) {
            sum += interleaved[frame * channels + channel] / 32768.0f;
        }
        mono[frame] = sum / float(channels);
    }
    // Linear resampling is all a correlation needs.
    const double ratio = double(file.getSampleRate()) / rate;
    // `ratio` is the number of source frames per output sample: from 22050 to 44100 Hz it is 0.5,
    // and 1000 frames become 2000.
    std::vector<float> resampled(std::size_t(double(frames) / ratio));
    for (std::size_t i = 0; i < resampled.size(); ++i) {
        const double source = double(i) * ratio;
        const std::size_t low = std::size_t(source);
        // The last outputs may fall beyond the final frame, so they repeat it. With no frames the
        // loop does not run, and frames - 1 cannot wrap round.
        const std::size_t high = std::min(low + 1, frames - 1);
        const double t = source - double(low);
        resampled[i] = float(mono[low] * (1 - t) + mono[high] * t);
    }
    return Sound(std::move(resampled), rate);
}

unsigned Sound::rate() const { return rate_; }

double Sound::seconds() const { return double(samples_.size()) / rate_; }

std::size_t Sound::index(double seconds) const {
    return std::min(samples_.size(), std::size_t(std::max(0.0, seconds) * rate_));
}

Loudness Sound::loudness(double from, double to, double window) const {
    if (window <= 0) {
        throw std::invalid_argument("window " + std::to_string(window) + " s must be positive");
    }
    // Starting from opposite infinities lets the first window set both levels. If no whole window
    // fits, they are returned as they stand, with minAt at `from`.
    Loudness result{std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity(), from};
    // At least one sample, or the loop below would not advance.
    const std::size_t length = std::max<std::size_t>(1, std::size_t(window * rate_));
    // Windows do not overlap, and a remainder shorter than a window is left out: one second in
    // windows of 0.3 s measures three.
    for (std::size_t start = index(from); start + length <= index(to); start += length) {
        double energy = 0;
        for (std::size_t i = start; i < start + length; ++i) {
            energy += double(samples_[i]) * samples_[i];
        }
        const double level = decibels(std::sqrt(energy / double(length)));
        if (level < result.minDb) {
            result.minDb = level;
            result.minAt = double(start) / rate_;
        }
        result.maxDb = std::max(result.maxDb, level);
    }
    return result;
}

// Scores the part against this sound at each start in the range; matches[lag] belongs to sample
// begin + lag. Returns nothing when the part is empty or silent, or when the range holds no room
// for it.
std::vector<Match> Sound::correlate(const Sound& part, double partFrom, double partSeconds,
                                    double from, double to) const {
    const std::size_t partStart = part.index(partFrom);
    const std::size_t partEnd =
        std::min(part.samples_.size(), partStart + std::size_t(partSeconds * part.rate_));
    const std::size_t m = partEnd > partStart ? partEnd - partStart : 0;
    const std::size_t begin = index(from);
    // Reaches one part length past `to`, so that a copy starting exactly there can be scored. At
    // 1000 Hz, a range of 0 to 1 s and a part of 500 samples take n = 1500 samples and give 1001
    // starts, if the sound is long enough.
    const std::size_t end = std::min(samples_.size(), index(to) + m);
    if (m == 0 || end <= begin || end - begin < m) {
        return {};
    }
    const std::size_t n = end - begin;
    std::size_t size = 1;
    // fft needs a power of two: n = 1500 and m = 500 give 2048. The rest stays zero, so the ends
    // of the circular correlation do not run into each other.
    while (size < n + m) {
        size <<= 1;
    }
    std::vector<Complex> x(size), r(size);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = samples_[begin + i];
    }
    double partEnergy = 0;
    for (std::size_t i = 0; i < m; ++i) {
        r[i] = part.samples_[partStart + i];
        partEnergy += double(part.samples_[partStart + i]) * part.samples_[partStart + i];
    }
    // A silent part has no shape to look for, and its energy is a divisor below.
    if (partEnergy <= 0) {
        return {};
    }
    fft(x, false);
    fft(r, false);
    // Multiplying by the conjugate correlates instead of convolving: after the inverse transform,
    // the real part of x[lag] is the sum of part[i] × sound[lag + i].
    for (std::size_t i = 0; i < size; ++i) {
        x[i] *= std::conj(r[i]);
    }
    fft(x, true);

    // Running sums of squares give the energy of a window by one subtraction, instead of adding up
    // m squares for each lag.
    std::vector<double> prefix(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        prefix[i + 1] = prefix[i] + double(samples_[begin + i]) * samples_[begin + i];
    }
    std::vector<Match> matches(n - m + 1);
    for (std::size_t lag = 0; lag + m <= n; ++lag) {
        const double windowEnergy = prefix[lag + m] - prefix[lag];
        // Set before the energy test, so that a start too quiet to score keeps its time, with
        // correlation and gain at 0. The limit is a mean square of 1e-9, or -90 dB.
        matches[lag].at = double(begin + lag) / rate_;
        // A near-silent stretch matches nothing, however its shape looks.
        if (windowEnergy >= 1e-9 * double(m)) {
            // A copy at half volume has a product of 0.5 E and a window energy of 0.25 E, E being
            // the part's energy: its ncc is 0.5 E / sqrt(0.25 E²) = 1 and its gain 0.5.
            matches[lag].ncc = x[lag].real() / std::sqrt(partEnergy * windowEnergy);
            matches[lag].gain = x[lag].real() / partEnergy;
        }
    }
    return matches;
}

Match Sound::find(const Sound& part, double partFrom, double partSeconds, double from, double to,
                  double minGain) const {
    // Starts with ncc 0, so only a positive correlation can win, and a result with ncc 0 means
    // nothing was found. Of equal matches the earliest stays.
    Match best;
    for (const Match& match : correlate(part, partFrom, partSeconds, from, to)) {
        if (match.ncc > best.ncc && match.gain >= minGain) {
            best = match;
        }
    }
    return best;
}

std::vector<Match> Sound::onsets(const Sound& part, double partSeconds, double from, double to,
                                 double threshold, double separation) const {
    std::vector<Match> candidates = correlate(part, 0, partSeconds, from, to);
    // Strongest first, so that a peak is kept before the weaker starts on its slopes, which the
    // separation test then drops. It also lets the loop stop at the first candidate below the
    // threshold.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Match& a, const Match& b) { return a.ncc > b.ncc; });
    std::vector<Match> kept;
    for (const Match& candidate : candidates) {
        if (candidate.ncc < threshold) {
            break;
        }
        // With a separation of 0.1 s, candidates at 1.00 s (0.95), 1.02 s (0.90) and 1.50 s (0.80)
        // leave those at 1.00 and 1.50.
        const bool apart = std::all_of(kept.begin(), kept.end(), [&](const Match& other) {
            return std::abs(other.at - candidate.at) >= separation;
        });
        if (apart) {
            kept.push_back(candidate);
        }
    }
    std::sort(kept.begin(), kept.end(), [](const Match& a, const Match& b) { return a.at < b.at; });
    return kept;
}

Match Sound::recurrence(double partFrom, double partSeconds, double separation) const {
    // Two rounds end to end, so that a stretch running over the loop's seam is found as well.
    std::vector<float> twice(samples_);
    twice.insert(twice.end(), samples_.begin(), samples_.end());
    const Sound loop(std::move(twice), rate_);
    const double period = seconds();
    Match best;
    for (const Match& match : loop.correlate(*this, partFrom, partSeconds, 0, period)) {
        // Distance round the loop, the shorter way: in a loop of 10 s, a match at 9.8 s for a
        // stretch from 0.5 s is 9.3 s away one way and 0.7 s the other, so 0.7 counts.
        const double apart = std::fmod(std::abs(match.at - partFrom), period);
        if (std::min(apart, period - apart) >= separation && match.ncc > best.ncc) {
            best = match;
        }
    }
    return best;
}

std::vector<double> Sound::openingPieces(double openingSeconds, double pieceSeconds) {
    if (pieceSeconds <= 0 || openingSeconds < pieceSeconds) {
        throw std::invalid_argument("an opening of " + std::to_string(openingSeconds) +
                                    " s holds no stretch of " + std::to_string(pieceSeconds) +
                                    " s");
    }
    std::vector<double> offsets;
    const double step = stretchStep(pieceSeconds);
    // The small addend keeps a quotient that rounding left just below a whole number from losing
    // the last stretch. An opening of 2 s with stretches of 1 s gives 1 / 0.25 + 1 = 5, at 0,
    // 0.25, 0.5, 0.75 and 1 s.
    const auto count = std::size_t(std::floor((openingSeconds - pieceSeconds) / step + 1e-9)) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        offsets.push_back(double(i) * step);
    }
    return offsets;
}

double Sound::openingRecurrence(double openingSeconds, double pieceSeconds) const {
    // Farther than this from its own place a stretch counts as matching elsewhere.
    constexpr double elsewhere = 0.05;
    // Each stretch searches the whole loop on its own: they run side by side.
    std::vector<std::future<double>> recurrences;
    for (const double offset : openingPieces(openingSeconds, pieceSeconds)) {
        // The tasks only read this sound, so they need no lock. Futures from std::async wait for
        // their task when destroyed, so none outlives this call even if one throws.
        recurrences.push_back(std::async(std::launch::async, [this, offset, pieceSeconds] {
            return recurrence(offset, pieceSeconds, elsewhere).ncc;
        }));
    }
    double highest = 0;
    for (std::future<double>& ncc : recurrences) {
        highest = std::max(highest, ncc.get());
    }
    return highest;
}

Start Sound::start(const Sound& piece, double openingSeconds, double pieceSeconds, double from,
                   double to, double threshold) const {
    Start result;
    double earliest = 0, latest = 0;
    for (const double offset : openingPieces(openingSeconds, pieceSeconds)) {
        ++result.pieces;
        // The window moves along with the offset, so that each stretch is tried for the same
        // possible starts of the piece.
        const Match match = find(piece, offset, pieceSeconds, from + offset, to + offset);
        if (match.ncc < threshold) {
            continue;
        }
        // Back to the start of the piece: a stretch from 0.5 s found at 3.7 s puts it at 3.2 s.
        const double at = match.at - offset;
        // The first clear stretch sets the start and the base for the spread. If none is clear,
        // `at` stays 0, so callers must look at `clear` before using it.
        if (result.clear == 0) {
            result.at = at;
            result.ncc = match.ncc;
            earliest = latest = at;
        }
        earliest = std::min(earliest, at);
        latest = std::max(latest, at);
        ++result.clear;
    }
    result.spread = latest - earliest;
    return result;
}

ExactPieces Sound::exactPieces(const Sound& piece, double start, double until, double pieceSeconds,
                               double tolerance, double threshold) const {
    if (pieceSeconds <= 0 || piece.seconds() < pieceSeconds) {
        throw std::invalid_argument("pieces of " + std::to_string(pieceSeconds) +
                                    " s do not fit a sound of " + std::to_string(piece.seconds()) +
                                    " s");
    }
    // Each time round the loop starts afresh: the stretches are cut from the piece's start each
    // time, as its opening's are, and the end of the loop that no whole stretch fits is left out.
    const std::vector<double> froms = openingPieces(piece.seconds(), pieceSeconds);
    const std::size_t perLoop = froms.size();
    ExactPieces result;
    std::vector<double> gains;
    for (std::size_t k = 0;; ++k) {
        // The remainder of k picks the stretch and its quotient the round. A piece of 10 s in
        // stretches of 1 s has 37 of them, so k = 37 is the first stretch again, 10 s later.
        const double from = froms[k % perLoop];
        const double place = start + double(k / perLoop) * piece.seconds() + from;
        // Stops before a stretch that would run past `until`, or whose search window would run
        // past the capture, so that a cut-off stretch is not counted as a failed one.
        if (place + pieceSeconds > until || place + pieceSeconds + tolerance > seconds()) {
            break;
        }
        ++result.pieces;
        const Match match = find(piece, from, pieceSeconds, place - tolerance, place + tolerance);
        if (match.ncc >= threshold) {
            gains.push_back(match.gain);
        }
    }
    result.exact = gains.size();
    if (!gains.empty()) {
        std::sort(gains.begin(), gains.end());
        // For an even number this is the upper of the middle two: of four gains, the third. With
        // no exact piece all three gains stay 0.
        result.gain = gains[gains.size() / 2];
        result.lowestGain = gains.front();
        result.highestGain = gains.back();
    }
    return result;
}

} // namespace e2e
