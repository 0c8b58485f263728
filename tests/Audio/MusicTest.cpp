/*
 * Checks how a music object loads, refuses and plays files, and how copies of it share one stream.
 * The tests write their own sound files, act through the public methods and read the outcome from
 * isLoaded(), getStatus() and the text that was logged or sent to stderr. The first ones go from
 * repeated loads through missing files and directories to headers with impossible values; the rest
 * pass control between copies, including a copy of the cached music.
 */
#include <Vorn/Audio/Music.hpp>
#include <Vorn/Utility/Resources.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using testing_support::countLogEntries;
using testing_support::writeSound;
using Status = sf::SoundSource::Status;

namespace {

constexpr const char* musicAlreadyLoaded = "Music already loaded!";

class MusicTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so the file is written anew every time. Its
    // three seconds keep the music from running out before its status is read.
    const std::string tune = writeSound("tune.ogg", 3.0);
};

TEST_F(MusicTest, LoadsOnceAndLogsEachFurtherLoad) {
    vorn::Music music;
    EXPECT_FALSE(music.isLoaded());
    ASSERT_TRUE(music.load(tune));

    // Counted first, since the log may already hold such entries; only the difference matters.
    const int before = countLogEntries(musicAlreadyLoaded);
    EXPECT_TRUE(music.loadFromFile(writeSound("other.wav", 0.1)));
    EXPECT_TRUE(music.load(tune));
    EXPECT_EQ(countLogEntries(musicAlreadyLoaded), before + 2);

    music.play();
    EXPECT_EQ(music.getStatus(), Status::Playing);
}

TEST_F(MusicTest, MissingFileIsSilentUnloggedAndMayBeRetried) {
    const std::string path = testing_support::mediaPath("late.ogg");
    // An earlier run may have left the file behind. Removing one that is not there is no error.
    std::filesystem::remove(path);
    const int before = countLogEntries(musicAlreadyLoaded);

    vorn::Music music(path);
    EXPECT_FALSE(music.isLoaded());
    music.play();
    EXPECT_EQ(music.getStatus(), Status::Stopped);

    writeSound("late.ogg", 3.0);
    // The same object is used again: the failed attempt must not count as a load, or this one
    // would add the log entry whose absence is checked below.
    EXPECT_TRUE(music.load(path));
    music.play();
    EXPECT_EQ(music.getStatus(), Status::Playing);
    EXPECT_EQ(countLogEntries(musicAlreadyLoaded), before);
}

// A directory reads as empty while claiming an endless size, which the decoder would chase for
// ever.
TEST_F(MusicTest, DirectoryIsNotOpened) {
    const std::string path = testing_support::mediaPath("folder.ogg");
    std::filesystem::create_directories(path);
    vorn::Music music;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(music.load(path));
    // The whole captured text is compared, so a further message would fail the test too.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Not loading \"" + path + "\": it is a directory, not a regular file\n");
    music.play();
    EXPECT_EQ(music.getStatus(), Status::Stopped);
}

// Music streams, so its length is not bounded, but a header that describes no sound, or one that
// no device plays, is refused before the stream would try to play it or hold a second of it.
TEST_F(MusicTest, HeadersThatDescribeNoSoundAreRefused) {
    using testing_support::overwriteLittleEndian;
    using testing_support::wavChannels;
    using testing_support::wavSampleRate;
    std::vector<testing_support::SoundFileCase> cases =
        testing_support::soundsEveryLoaderRefuses("music-");
    // The limits are tried from both sides: 8 channels at 384000 Hz load, 9 channels or 384001 Hz
    // do not. An empty last field means that the file must load.
    cases.insert(
        cases.end(),
        {
            {"an hour of Ogg", [] { return writeSound("hour.ogg", 3600.0, 1, 800); }, ""},
            {"8 channels at 384 kHz, the most there may be",
             [] { return writeSound("studio.wav", 0.01, 8, 384000); }, ""},
            {"9 channels",
             [] { return testing_support::writeWavSaying("nine.wav", wavChannels, 9); },
             "its header declares 9 channels, more than the 8 a sound may have"},
            {"384001 Hz",
             [] { return testing_support::writeWavSaying("fast.wav", wavSampleRate, 384001); },
             "its header declares a sample rate of 384001 Hz, more than the 384000 Hz a sound may "
             "have"},
            // A second of this stream would take 24 GB.
            {"4352 channels at 2818049 Hz",
             [] {
                 const std::string path =
                     testing_support::writeWavSaying("bomb.wav", wavChannels, 4352);
                 // Both values are now too high, but the expected message names only the channels,
                 // so that check has to come first.
                 overwriteLittleEndian(path, wavSampleRate.at, 2818049, wavSampleRate.bytes);
                 return path;
             },
             "its header declares 4352 channels, more than the 8 a sound may have"},
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.write();
        vorn::Music music;
        ::testing::internal::CaptureStderr();
        const bool loaded = music.load(path);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.refusal.empty());
        EXPECT_EQ(errors,
                  c.refusal.empty() ? "" : "Not loading \"" + path + "\": " + c.refusal + "\n");
        music.play();
        EXPECT_EQ(music.getStatus(), c.refusal.empty() ? Status::Playing : Status::Stopped);
        music.stop();
    }
}

TEST_F(MusicTest, CopiesControlTheOneStream) {
    vorn::Music original(tune);
    vorn::Music copy = original;
    vorn::Music assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.isLoaded());

    copy.setVolume(30.0f);
    copy.setLoop(true);
    EXPECT_FLOAT_EQ(original.getVolume(), 30.0f);
    EXPECT_FLOAT_EQ(assigned.getVolume(), 30.0f);
    EXPECT_TRUE(original.getLoop());

    // Each call goes through a different object than the check after it, so a copy with a stream
    // of its own would fail.
    original.play();
    EXPECT_EQ(copy.getStatus(), Status::Playing);
    assigned.pause();
    EXPECT_EQ(original.getStatus(), Status::Paused);
    copy.play();
    EXPECT_EQ(assigned.getStatus(), Status::Playing);
    assigned.stop();
    EXPECT_EQ(original.getStatus(), Status::Stopped);
    EXPECT_EQ(copy.getStatus(), Status::Stopped);
}

TEST_F(MusicTest, StreamOutlivesTheObjectThatOpenedIt) {
    // Built in place, so that no temporary shares the stream; reset() can then destroy the one
    // object that opened it while the copy lives on.
    std::optional<vorn::Music> original(std::in_place, tune);
    vorn::Music copy = *original;
    original.reset();

    copy.play();
    EXPECT_EQ(copy.getStatus(), Status::Playing);
}

TEST_F(MusicTest, CopyOfTheCachedMusicControlsTheCachedOne) {
    vorn::Music& cached = Resources::get<vorn::Music>(tune);
    ASSERT_TRUE(cached.isLoaded());
    vorn::Music copy = cached;

    copy.setVolume(20.0f);
    copy.play();
    EXPECT_FLOAT_EQ(cached.getVolume(), 20.0f);
    EXPECT_EQ(cached.getStatus(), Status::Playing);

    // Now the other way round: stopping the cached music must stop the copy.
    cached.stop();
    EXPECT_EQ(copy.getStatus(), Status::Stopped);
}

} // namespace
