// What a sound file says about itself: its channels, its sample rate and how many samples it
// holds, as SFML's own readers take them from the header (an Ogg's length from its last page)
// without decoding a sample. A sound effect is decoded whole into memory, so a file of a few
// hundred kilobytes that holds an hour of silence would take gigabytes and seconds to decode;
// the engine reads the header first and refuses such a sound before it is decoded.
#pragma once

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/System/InputStream.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sf {
class FileInputStream;
} // namespace sf

namespace vorn {

class SoundHeader {
public:
    /// The longest a sound effect may last: far longer than a sound effect needs, and short
    /// enough that no small file can make its decoding take gigabytes.
    static constexpr std::uint64_t maxEffectSeconds = 30;
    /// The most samples a sound effect may hold, whatever its rate and channels: 30 s of 48 kHz
    /// stereo, 5.5 MB once decoded.
    static constexpr std::uint64_t maxEffectSamples = maxEffectSeconds * 48000 * 2;

    /// The most channels a sound may have: SFML plays at most eight (7.1).
    static constexpr std::uint32_t maxChannels = 8;
    /// The highest sample rate a sound may have, that of the finest studio recordings. A stream
    /// holds a second of samples at a time, so a rate without bound would let a header of a few
    /// bytes ask for gigabytes.
    static constexpr std::uint32_t maxSampleRate = 384000;

    /// Opens `file` on the whole of `in`, which must outlive it, unless openingRefusal() refuses
    /// it (the refusal is then put in `refusal`), and reads the header; empty when it is refused
    /// or no reader of SFML's takes it (SFML says so on its error stream).
    static std::optional<SoundHeader> open(sf::InputSoundFile& file, sf::InputStream& in,
                                           std::string& refusal);
    /// open() on a file of its own, for the header alone.
    static std::optional<SoundHeader> read(sf::InputStream& in);
    /// Why the sound in `in` may not be handed to SFML's readers at all; empty when it may.
    /// SFML's WAV reader divides the length of the "data" chunk by the sample size that it reads
    /// from the "fmt " chunk, so a file whose data comes first stops the program; and an Ogg
    /// file's pages must be in order (detail::oggPagesRefusal) before libogg reads them.
    static std::string openingRefusal(sf::InputStream& in);
    /// open() on the sound file at `path`, through `in`, which must outlive `file`. Whatever keeps
    /// it from opening is named once (FileReport), a file that SFML's readers cannot open with
    /// `undecodable` as the reason when the file itself tells nothing better.
    static std::optional<SoundHeader> open(sf::InputSoundFile& file, sf::FileInputStream& in,
                                           const std::string& path, const char* undecodable);

    /// The samples that `file` holds, up to `declared`, read a block at a time: fewer when the
    /// file ends before. `declared` must have passed effectRefusal(), since it is reserved.
    static std::vector<sf::Int16> readSamples(sf::InputSoundFile& file, std::uint64_t declared);

    /// Why this sound may not be decoded as a sound effect; empty when it may.
    std::string effectRefusal() const;
    /// Why this sound may not be streamed as music; empty when it may. Music is read while it
    /// plays, so its length is not bounded; only a header that describes no sound, or more
    /// channels or a higher rate than a sound may have, is refused.
    std::string musicRefusal() const;

    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    /// Every channel's samples together, as SFML counts them.
    std::uint64_t sampleCount = 0;
    std::uint64_t bytes = 0;
    bool uncompressed = false;
};

} // namespace vorn
