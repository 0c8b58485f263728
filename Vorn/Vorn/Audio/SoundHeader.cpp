#include <Vorn/Audio/SoundHeader.hpp>

#include <Vorn/Audio/OggPages.hpp>
#include <Vorn/Utility/FileReport.hpp>
#include <Vorn/Utility/SfmlErrorStream.hpp>

#include <SFML/System/FileInputStream.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace vorn {

namespace {

// Why a header describes no sound at all; empty when it describes one.
std::string nonsense(const SoundHeader& header) {
    if (header.channels == 0)
        return "its header declares no channels";
    if (header.sampleRate == 0)
        return "its header declares a sample rate of 0 Hz";
    if (header.sampleCount == 0)
        return "its header declares no samples";
    return {};
}

// Why a header describes a sound beyond what can be played; empty when it can be.
std::string unplayable(const SoundHeader& header) {
    if (header.channels > SoundHeader::maxChannels)
        return "its header declares " + std::to_string(header.channels) +
               " channels, more than the " + std::to_string(SoundHeader::maxChannels) +
               " a sound may have";
    if (header.sampleRate > SoundHeader::maxSampleRate)
        return "its header declares a sample rate of " + std::to_string(header.sampleRate) +
               " Hz, more than the " + std::to_string(SoundHeader::maxSampleRate) +
               " Hz a sound may have";
    return {};
}

std::string seconds(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f", value);
    return text.data();
}

std::uint32_t le32(const std::array<char, 8>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

// Whether `in` holds a RIFF WAVE file, whose format stores every sample in a byte at the least.
bool isRiffWave(sf::InputStream& in) {
    std::array<char, 12> start{};
    return in.seek(0) == 0 && in.read(start.data(), 12) == 12 &&
           std::string_view(start.data(), 4) == "RIFF" &&
           std::string_view(start.data() + 8, 4) == "WAVE";
}

// Why SFML's WAV reader may not be handed `in`, a RIFF WAVE file; empty when it may.
std::string wavChunksRefusal(sf::InputStream& in) {
    const auto readAt = [&in](sf::Int64 at, std::array<char, 8>& into, sf::Int64 count) {
        return in.seek(at) == at && in.read(into.data(), count) == count;
    };
    // The chunks are walked as SFML's reader walks them: from the first on, each skipped by
    // its length without RIFF's padding, until the format or the data. Each step moves on by
    // eight bytes at the least, so the walk ends at the end of the stream.
    for (sf::Int64 at = 12;;) {
        std::array<char, 8> chunk{};
        if (!readAt(at, chunk, 8))
            return {};
        const std::string_view id(chunk.data(), 4);
        if (id == "fmt ")
            return {};
        if (id == "data")
            return "its WAV data comes before the format chunk that describes it";
        at += 8 + static_cast<sf::Int64>(le32(chunk, 4));
    }
}

// openingRefusal(), told whether `in` is a RIFF WAVE file.
std::string openingRefusalOf(sf::InputStream& in, bool riffWave) {
    if (riffWave) {
        if (std::string why = wavChunksRefusal(in); !why.empty())
            return why;
    }
    return detail::oggPagesRefusal(in);
}

} // namespace

std::string SoundHeader::openingRefusal(sf::InputStream& in) {
    return openingRefusalOf(in, isRiffWave(in));
}

std::optional<SoundHeader> SoundHeader::open(sf::InputSoundFile& file, sf::InputStream& in,
                                             std::string& refusal) {
    const sf::Int64 size = in.getSize();
    if (size < 0)
        return std::nullopt;
    const bool riffWave = isRiffWave(in);
    refusal = openingRefusalOf(in, riffWave);
    if (!refusal.empty())
        return std::nullopt;
    SoundHeader header;
    header.bytes = static_cast<std::uint64_t>(size);
    header.uncompressed = riffWave;
    if (in.seek(0) != 0 || !file.openFromStream(in))
        return std::nullopt;
    header.channels = file.getChannelCount();
    header.sampleRate = file.getSampleRate();
    header.sampleCount = file.getSampleCount();
    return header;
}

std::optional<SoundHeader> SoundHeader::open(sf::InputSoundFile& file, sf::FileInputStream& in,
                                             const std::string& path, const char* undecodable) {
    std::string refusal;
    std::optional<SoundHeader> header;
    if (in.open(path)) {
        // What SFML says of a file it cannot open names no file: the line below says it.
        SfmlErrorStream::Hold sfmlWords;
        header = open(file, in, refusal);
        if (!header)
            sfmlWords.discard();
    }
    if (!header)
        FileReport::notLoading(path, refusal, undecodable);
    return header;
}

std::vector<sf::Int16> SoundHeader::readSamples(sf::InputSoundFile& file, std::uint64_t declared) {
    // Samples decoded at a time.
    constexpr std::uint64_t block = 1 << 16;
    std::vector<sf::Int16> samples;
    samples.reserve(declared);
    while (samples.size() < declared) {
        const std::size_t decoded = samples.size();
        samples.resize(decoded + std::min(block, declared - decoded));
        const std::uint64_t read = file.read(samples.data() + decoded, samples.size() - decoded);
        samples.resize(decoded + read);
        if (read == 0)
            break;
    }
    return samples;
}

std::optional<SoundHeader> SoundHeader::read(sf::InputStream& in) {
    sf::InputSoundFile file;
    std::string refusal;
    return open(file, in, refusal);
}

std::string SoundHeader::effectRefusal() const {
    if (std::string why = nonsense(*this); !why.empty())
        return why;
    if (uncompressed && sampleCount > bytes)
        return "it declares " + std::to_string(sampleCount) + " samples, more than its " +
               std::to_string(bytes) + " bytes can hold";
    const double lasts = static_cast<double>(sampleCount) / channels / sampleRate;
    if (lasts > static_cast<double>(maxEffectSeconds))
        return "it lasts " + seconds(lasts) + " s, longer than the " +
               std::to_string(maxEffectSeconds) + " s a sound effect may last";
    if (sampleCount > maxEffectSamples)
        return "it holds " + std::to_string(sampleCount) + " samples (" + std::to_string(channels) +
               " channels at " + std::to_string(sampleRate) + " Hz), more than the " +
               std::to_string(maxEffectSamples) + " a sound effect may hold";
    return unplayable(*this);
}

std::string SoundHeader::musicRefusal() const {
    if (std::string why = nonsense(*this); !why.empty())
        return why;
    return unplayable(*this);
}

} // namespace vorn
