/*
 * Writes small pictures and sounds below test-media for tests to load, some of them spoiled on
 * purpose, and returns their paths. A spoiled sound starts as a sound one from writeSound, which
 * is then patched in place or read back, cut and rewritten under the same name; one WAV is built
 * from raw bytes instead. soundsEveryLoaderRefuses pairs such files with the refusal text expected
 * for them. Failed writes are thrown as std::runtime_error. Apart from the files, FifoLatecomer
 * runs a thread that frees a reader stuck on opening a FIFO.
 */
#include "Support/MediaFiles.hpp"

#include "Support/LogFile.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>
#include <SFML/Graphics/Image.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testing_support {

// The thread reads path_ and dismissed_ as soon as it starts, so the class must declare both
// before writer_.
FifoLatecomer::FifoLatecomer(std::string path)
    : path_(std::move(path)), writer_([this] {
          const auto rescue = std::chrono::steady_clock::now() + std::chrono::seconds(3);
          while (!dismissed_ && std::chrono::steady_clock::now() < rescue) {
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          if (!dismissed_) {
              // Opening the write end lets a reader blocked in open go on, and closing it at once
              // gives that reader end of file. With O_NONBLOCK the open fails when nobody is
              // reading; without it the thread would block here and the destructor's join would
              // hang.
              const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
              if (writer >= 0) {
                  close(writer);
              }
          }
      }) {}

FifoLatecomer::~FifoLatecomer() {
    // Set before the join, so the thread leaves at its next 20 ms check instead of waiting out the
    // three seconds.
    dismissed_ = true;
    writer_.join();
}

std::string mediaPath(const std::string& name) {
    // Relative to the working directory. Only test-media itself is made, so a name with a further
    // directory in it needs that directory to exist.
    std::filesystem::create_directories("test-media");
    return "test-media/" + name;
}

std::string writePicture(const std::string& name, unsigned width, unsigned height,
                         const std::function<sf::Color(unsigned, unsigned)>& colour) {
    sf::Image picture;
    picture.create(width, height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            picture.setPixel(x, y, colour(x, y));
        }
    }
    const std::string path = mediaPath(name);
    if (!picture.saveToFile(path)) {
        throw std::runtime_error("cannot write test picture " + path);
    }
    return path;
}

std::string writePicture(const std::string& name, unsigned width, unsigned height,
                         sf::Color colour) {
    return writePicture(name, width, height, [colour](unsigned, unsigned) { return colour; });
}

void overwriteLittleEndian(const std::string& path, std::size_t at, std::uint32_t value,
                           int bytes) {
    // Opening for both reading and writing keeps the rest of the file and fails if there is none.
    // That failure stays in the stream until the check at the end.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(at));
    for (int i = 0; i < bytes; ++i) {
        // Lowest byte first: 22050 (0x5622) in two bytes is written as 22 56. At most four bytes
        // make sense, as value has 32 bits.
        file.put(static_cast<char>(value >> (8 * i) & 0xFF));
    }
    if (!file) {
        throw std::runtime_error("cannot overwrite " + path);
    }
}

std::string writeBytes(const std::string& name, const std::string& bytes) {
    const std::string path = mediaPath(name);
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::string wavDataBeforeFormat() {
    // RIFF, WAVE, an "ftm " chunk of a mono PCM format at 22050 Hz, 16 bits, and empty data.
    static const unsigned char bytes[] = {'R', 'I', 'F',  'F',  36,  0,   0,    0,    'W', 'A', 'V',
                                          'E', 'f', 't',  'm',  ' ', 16,  0,    0,    0,   1,   0,
                                          1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC, 0,   0,   2,
                                          0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
    // The length is given because the zero bytes would end a C string after five characters; all
    // 44 bytes are needed.
    return {reinterpret_cast<const char*>(bytes), sizeof bytes};
}

std::string writeSound(const std::string& name, double seconds, unsigned channels,
                       unsigned sampleRate) {
    const std::string path = mediaPath(name);
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    // Samples are interleaved, one per channel in each frame: half a second of stereo at 22050 Hz
    // is 11025 frames and 22050 samples. Zero seconds gives an empty list and a file with a header
    // only.
    std::vector<std::int16_t> samples(frames * channels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double wave = std::sin(2.0 * 3.141592653589793 * 440.0 * frame / sampleRate);
        for (unsigned channel = 0; channel < channels; ++channel) {
            samples[frame * channels + channel] = static_cast<std::int16_t>(4000.0 * wave);
        }
    }
    sf::OutputSoundFile file;
    if (!file.openFromFile(path, sampleRate, channels)) {
        throw std::runtime_error("cannot write test sound " + path);
    }
    file.write(samples.data(), samples.size());
    return path;
}

std::string writeWavSaying(const std::string& name, WavField field, std::uint32_t value) {
    // The file is closed when writeSound returns, so the patch lands on a finished header and is
    // not overwritten by it.
    const std::string path = writeSound(name, 0.5);
    overwriteLittleEndian(path, field.at, value, field.bytes);
    return path;
}

namespace {

// The start of each page of the Ogg file in `bytes`, as the pages' segment tables give them.
std::vector<std::size_t> oggPageStarts(const std::string& bytes) {
    constexpr std::size_t headerBytes = 27;
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + headerBytes <= bytes.size();) {
        starts.push_back(at);
        // The last header byte counts the segments, and the table after it holds one size byte for
        // each. Sizes 255 and 10 make a page of 27 + 2 + 265 = 294 bytes. The unsigned casts keep
        // sizes above 127 from turning negative.
        const std::size_t segments = static_cast<unsigned char>(bytes[at + headerBytes - 1]);
        std::size_t length = headerBytes + segments;
        for (std::size_t i = 0; i < segments && at + headerBytes + i < bytes.size(); ++i)
            length += static_cast<unsigned char>(bytes[at + headerBytes + i]);
        at += length;
    }
    return starts;
}

// An Ogg sound whose third page is gone, and the refusal that names the page found in its place.
std::pair<std::string, std::string> writeOggMissingAPage(const std::string& name) {
    const std::string whole = readFile(writeSound(name, 3.0));
    const std::vector<std::size_t> starts = oggPageStarts(whole);
    // The fourth start is needed as the end of the third page, and the refusal names the fourth
    // page.
    if (starts.size() < 4)
        throw std::runtime_error("test sound " + name + " has too few pages to lose one");
    std::string bytes = whole;
    // Pages are numbered from 0, so this drops page 2 and page 3 moves to its offset, the byte the
    // refusal quotes.
    bytes.erase(starts[2], starts[3] - starts[2]);
    // The stream's serial number sits in bytes 14 to 17 of the first page, lowest byte first.
    std::uint32_t serial = 0;
    for (std::size_t i = 0; i < 4; ++i)
        serial |= std::uint32_t{static_cast<unsigned char>(whole[14 + i])} << (8 * i);
    return {writeBytes(name, bytes), "its Ogg page at byte " + std::to_string(starts[2]) +
                                         " is page 3 of stream " + std::to_string(serial) +
                                         ", where page 2 comes"};
}

} // namespace

std::vector<SoundFileCase> soundsEveryLoaderRefuses(const std::string& prefix) {
    // Written right away, unlike the WAV files, because its refusal text depends on the offset and
    // serial number found in the file. The other cases write theirs when their function is called,
    // from their own copy of the prefix.
    const auto [gappedOgg, gappedOggRefusal] = writeOggMissingAPage(prefix + "gap.ogg");
    return {
        {"WAV of no samples", [=] { return writeSound(prefix + "empty.wav", 0.0); },
         "its header declares no samples"},
        {"WAV of no channels", [=] { return writeWavSaying(prefix + "mute.wav", wavChannels, 0); },
         "its header declares no channels"},
        {"WAV at 0 Hz", [=] { return writeWavSaying(prefix + "still.wav", wavSampleRate, 0); },
         "its header declares a sample rate of 0 Hz"},
        // SFML's reader would divide by the sample size of a format it has not read.
        {"WAV data before its format",
         [=] { return writeBytes(prefix + "data-first.wav", wavDataBeforeFormat()); },
         "its WAV data comes before the format chunk that describes it"},
        // libogg would be handed pages out of order.
        {"Ogg with a page missing", [path = gappedOgg] { return path; }, gappedOggRefusal},
    };
}

} // namespace testing_support
