#include <Vorn/Audio/SoundHeader.hpp>

#include <array>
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

} // namespace

SoundHeader SoundHeader::of(const sf::InputSoundFile& file, std::uint64_t bytes,
                            bool uncompressed) {
    SoundHeader header;
    header.channels = file.getChannelCount();
    header.sampleRate = file.getSampleRate();
    header.sampleCount = file.getSampleCount();
    header.bytes = bytes;
    header.uncompressed = uncompressed;
    return header;
}

std::optional<SoundHeader> SoundHeader::read(sf::InputStream& in) {
    const sf::Int64 size = in.getSize();
    std::array<char, 4> magic{};
    if (size < 0 || in.seek(0) != 0 || in.read(magic.data(), magic.size()) != 4 || in.seek(0) != 0)
        return std::nullopt;
    sf::InputSoundFile file;
    if (!file.openFromStream(in))
        return std::nullopt;
    return of(file, static_cast<std::uint64_t>(size),
              std::string_view(magic.data(), magic.size()) == "RIFF");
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
