// What the engine says about an asset it does not load: one line of its own per file and fault,
// naming the file and the reason, in place of SFML's words, which name no file or mislead.
#include <Vorn/Audio/Music.hpp>
#include <Vorn/Audio/SoundEffect.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Utility/Resources.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"

#include <SFML/Graphics/Font.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using testing_support::mediaPath;
using testing_support::writeSound;

// The loaders, each as the game uses it (a load, then a play where there is one), and their
// reason for a file that holds something, but nothing they can decode.
struct Loader {
    const char* name;
    const char* extension;
    std::function<void(const std::string&)> loadAndPlay;
    std::string undecodable;
    // A picture's header is read before anything else, and finds no format in an empty file.
    bool emptyIsUndecodable = false;
};

const std::string unknownPicture =
    "it is not a picture in a format the engine reads (PNG, JPEG, BMP, GIF, PSD, PIC, HDR or TGA)";

const Loader loaders[] = {
    {"sound", ".wav",
     [](const std::string& path) {
         vorn::SoundEffect sound;
         sound.load(path);
         sound.play();
     },
     "it is not a sound that can be decoded"},
    {"music", ".ogg",
     [](const std::string& path) {
         vorn::Music music;
         music.load(path);
         music.play();
     },
     "it is not music that can be decoded"},
    {"picture", ".png", [](const std::string& path) { vorn::Image picture(path); }, unknownPicture,
     true},
    {"font", ".ttf", [](const std::string& path) { Resources::get<sf::Font>(path); },
     "it is not a font that can be read; its texts show nothing"},
};

// The file at `path` replaced by `bytes` (none: an empty file).
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Damage to a WAV file's format chunk, at `offset` from the start of "fmt ".
void patchFormat(const std::string& path, std::size_t offset, const std::string& bytes) {
    std::string content = testing_support::readFile(path);
    const std::size_t format = content.find("fmt ");
    ASSERT_NE(format, std::string::npos) << path;
    content.replace(format + offset, bytes.size(), bytes);
    writeBytes(path, content);
}

TEST(FileReport, EachLoaderSaysOneLineOfItsOwnAndSfmlNone) {
    const struct {
        const char* fault;
        std::function<void(const std::string&)> make;
        // The reason after "Not loading \"PATH\": "; empty: the loader's own for undecodable.
        std::string reason;
    } faults[] = {
        {"missing", [](const std::string& path) { std::filesystem::remove(path); },
         "it does not exist"},
        {"empty", [](const std::string& path) { writeBytes(path, ""); }, "it is empty"},
        {"garbage",
         [](const std::string& path) { writeBytes(path, std::string(3000, '\x5a') + "end"); }, ""},
    };
    for (const Loader& loader : loaders) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(loader.name) + ", " + fault.fault);
            const std::string path =
                mediaPath(std::string("faulty-") + fault.fault + loader.extension);
            fault.make(path);
            const bool undecodable = fault.reason.empty() ||
                                     (loader.emptyIsUndecodable && fault.reason == "it is empty");
            const std::string reason = undecodable ? loader.undecodable : fault.reason;

            testing::internal::CaptureStderr();
            loader.loadAndPlay(path);
            // Tried again, as music and sounds may be: said once all the same.
            loader.loadAndPlay(path);
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "Not loading \"" + path + "\": " + reason + "\n");
        }
    }
}

// SFML takes a WAV file whose header declares no channels or no samples a second, and then
// refuses its samples in words that name no file.
TEST(FileReport, SoundThatDeclaresNoChannelsOrRateIsNamed) {
    const struct {
        const char* fault;
        std::size_t offset;
        std::string bytes;
        const char* reason;
    } faults[] = {
        {"no-channels", 10, std::string(2, '\0'), "its header declares no channels"},
        {"zero-rate", 12, std::string(4, '\0'), "its header declares a sample rate of 0 Hz"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.fault);
        const std::string path = writeSound(std::string(fault.fault) + ".wav", 0.2);
        patchFormat(path, fault.offset, fault.bytes);
        vorn::SoundEffect sound;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(sound.load(path));
        sound.play();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Not loading \"" + path + "\": " + std::string(fault.reason) + "\n");
    }
}

// A file that loads says nothing, whatever the loader held back while it loaded.
TEST(FileReport, SoundThatLoadsIsNotReported) {
    const std::string path = writeSound("sound-that-loads.wav", 0.2);
    vorn::SoundEffect sound;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sound.load(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
