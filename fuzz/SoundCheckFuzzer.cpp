// Any bytes, as a sound file from elsewhere, through the engine's sound check and then, if the
// check admits them, through SFML as the engine would hand them over: decoded whole as a sound
// effect, and opened and read as streamed music. Both must stay within memory in proportion to
// what the check let through: an effect takes its declared samples, music a second of them at a
// time.
#include "AllocationPeak.hpp"

#include <Vorn/Audio/SoundHeader.hpp>

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/System/MemoryInputStream.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// An allowance for a decoder's own tables and buffers beside the samples it hands over. libFLAC
// allocates a seek table as large as its block's length field declares, whatever the file
// holds: up to 16 MB of 18-byte points, about 21 MB in memory, on top of its decoding buffers.
constexpr std::uint64_t fixedAllowance = 32 << 20;

void requireWithin(const char* what, std::uint64_t peak, std::uint64_t bound,
                   const vorn::SoundHeader& header) {
    if (peak <= bound)
        return;
    std::fprintf(stderr,
                 "%s a sound of %u channels at %u Hz with %llu samples held %llu bytes at once, "
                 "more than the %llu allowed for it\n",
                 what, header.channels, header.sampleRate,
                 static_cast<unsigned long long>(header.sampleCount),
                 static_cast<unsigned long long>(peak), static_cast<unsigned long long>(bound));
    std::abort();
}

// Decodes every declared sample as a sound effect is loaded.
void decodeAsEffect(const std::uint8_t* data, std::size_t size, const vorn::SoundHeader& header) {
    const fuzzing::AllocationPeak decoding;
    sf::InputSoundFile file;
    if (!file.openFromMemory(data, size))
        return;
    const std::vector<sf::Int16> samples = vorn::SoundHeader::readSamples(file, header.sampleCount);
    requireWithin("Decoded as an effect,", decoding.bytes(),
                  2 * header.sampleCount + fixedAllowance, header);
}

// Opens the sound as music is opened, and reads it as the stream plays it: a second of samples
// at a time, and from the start again when it loops.
void streamAsMusic(const std::uint8_t* data, std::size_t size, const vorn::SoundHeader& header) {
    // SFML opens the audio device with the first of its audio objects and closes it with the
    // last, which would cost more than the rest of the input together: this one keeps it open.
    static const sf::SoundBuffer keepsTheDeviceOpen;
    const std::uint64_t second = std::uint64_t{header.sampleRate} * header.channels;
    const fuzzing::AllocationPeak streaming;
    {
        sf::Music music;
        music.openFromMemory(data, size);
    }
    sf::InputSoundFile file;
    if (file.openFromMemory(data, size)) {
        std::vector<sf::Int16> samples(second);
        file.read(samples.data(), samples.size());
        file.seek(0);
        file.read(samples.data(), samples.size());
    }
    requireWithin("Streamed as music,", streaming.bytes(), 2 * 2 * second + fixedAllowance, header);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // SFML explains every refused file on its error stream; millions of those lines would slow
    // the fuzzer down to the speed of the terminal.
    sf::err().rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sf::MemoryInputStream in;
    in.open(data, size);
    const std::optional<vorn::SoundHeader> header = vorn::SoundHeader::read(in);
    if (!header)
        return 0;
    if (header->effectRefusal().empty())
        decodeAsEffect(data, size, *header);
    if (header->musicRefusal().empty())
        streamAsMusic(data, size, *header);
    return 0;
}
