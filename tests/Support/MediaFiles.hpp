// Small pictures and sounds written by the tests themselves, so that media tests
// depend on no game asset. Files go under a folder of the test's working directory.
#pragma once

#include <SFML/Graphics/Color.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// While it lives, a writer that opens the FIFO at path after three seconds, writes nothing and
// closes it, unless dismissed first: a loader that wrongly opens the FIFO for reading then ends
// with an empty file instead of waiting for ever.
class FifoLatecomer {
public:
    explicit FifoLatecomer(std::string path);
    FifoLatecomer(const FifoLatecomer&) = delete;
    FifoLatecomer& operator=(const FifoLatecomer&) = delete;
    ~FifoLatecomer();

private:
    std::string path_;
    std::atomic<bool> dismissed_ = false;
    std::thread writer_;
};

std::string mediaPath(const std::string& name);

// A picture whose every pixel is colour(x, y).
std::string writePicture(const std::string& name, unsigned width, unsigned height,
                         const std::function<sf::Color(unsigned, unsigned)>& colour);

std::string writePicture(const std::string& name, unsigned width, unsigned height,
                         sf::Color colour = sf::Color::White);

// Overwrites `bytes` bytes at `at` in the file at `path` with `value`, least significant first:
// a WAV header's fields, say.
void overwriteLittleEndian(const std::string& path, std::size_t at, std::uint32_t value, int bytes);

// A field of the WAV header that writeSound's SFML writes: where it lies and how many bytes it
// takes (the channel count two at 22, the sample rate four at 24).
struct WavField {
    std::size_t at;
    int bytes;
};
inline constexpr WavField wavChannels{22, 2};
inline constexpr WavField wavSampleRate{24, 4};
// A half-second WAV tone (writeSound) whose header says `value` in `field`.
std::string writeWavSaying(const std::string& name, WavField field, std::uint32_t value);

// Writes `bytes` into the file `name` of the media folder, and returns its path.
std::string writeBytes(const std::string& name, const std::string& bytes);

// A WAV file of a few bytes whose data chunk comes before any format chunk: the format chunk's
// name is misspelt, so readers skip it as unknown.
std::string wavDataBeforeFormat();

// A quiet sine tone; the format (wav, ogg or flac) follows the name's extension.
std::string writeSound(const std::string& name, double seconds, unsigned channels = 2,
                       unsigned sampleRate = 22050);

// A sound file that a loader opens, or refuses with `refusal` (what follows
// "Not loading \"PATH\": "; empty when it opens).
struct SoundFileCase {
    const char* name;
    std::function<std::string()> write;
    std::string refusal;
};

// Sound files that every sound loader refuses alike, each with its refusal: WAV headers of no
// samples, no channels, a rate of 0, and data before the format that would describe it, and an
// Ogg file with a page missing. Their names start with `prefix`, which each test makes its own,
// since a file is named once however often it is refused.
std::vector<SoundFileCase> soundsEveryLoaderRefuses(const std::string& prefix);

} // namespace testing_support
