/*
 * Checks vorn::SoundEffect against real sound files: loading once, retrying after a failure,
 * copying, and refusing files that are damaged, too long or too dense. A test writes its files
 * through the media helpers, loads one, then asks isLoaded and getStatus what came of it. Messages
 * are checked by two routes: a repeated load is counted in the log, while a refusal is captured
 * from stderr and compared whole. File names are fixed, so the refusal cases write their file anew
 * and remove it afterwards.
 */
#include <Vorn/Audio/SoundEffect.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

using testing_support::countLogEntries;
using testing_support::writeSound;
using Status = sf::SoundSource::Status;

namespace {

// Counts of this text are compared before and after a step, so entries left by earlier tests do
// not matter.
constexpr const char* effectAlreadyLoaded = "SoundEffect already loaded!";

// GoogleTest builds a new fixture for each test, so shot.wav is written again before each body
// runs.
class SoundEffectTest : public ::testing::Test {
protected:
    // Long enough that it is still playing when the test looks.
    const std::string shot = writeSound("shot.wav", 2.0);
};

TEST_F(SoundEffectTest, LoadsOnceAndLogsEachFurtherLoad) {
    vorn::SoundEffect sound;
    EXPECT_FALSE(sound.isLoaded());
    ASSERT_TRUE(sound.load(shot));
    EXPECT_TRUE(sound.isLoaded());

    // Taken after the first load, so the difference below belongs to the second load alone.
    const int before = countLogEntries(effectAlreadyLoaded);
    // A second load of another file keeps the first sound.
    const std::string other = writeSound("other.ogg", 0.1);
    // True here means that a sound is loaded, not that this file was read.
    EXPECT_TRUE(sound.loadFromFile(other));
    EXPECT_EQ(countLogEntries(effectAlreadyLoaded), before + 1);

    sound.play();
    EXPECT_EQ(sound.getStatus(), Status::Playing);
}

TEST_F(SoundEffectTest, ConstructorWithPathLoads) {
    vorn::SoundEffect sound(shot);
    EXPECT_TRUE(sound.isLoaded());
    sound.play();
    EXPECT_EQ(sound.getStatus(), Status::Playing);
    sound.stop();
    EXPECT_EQ(sound.getStatus(), Status::Stopped);
}

TEST_F(SoundEffectTest, MissingFileIsSilentUnloggedAndMayBeRetried) {
    const std::string path = testing_support::mediaPath("late.wav");
    // A file left by an earlier run would make the first load succeed; removing one that does not
    // exist is no error.
    std::filesystem::remove(path);
    const int before = countLogEntries(effectAlreadyLoaded);

    vorn::SoundEffect sound;
    EXPECT_FALSE(sound.load(path));
    EXPECT_FALSE(sound.isLoaded());
    sound.play();
    EXPECT_EQ(sound.getStatus(), Status::Stopped);

    // The failed load left the object unloaded, so once the file exists it loads for real.
    writeSound("late.wav", 2.0);
    EXPECT_TRUE(sound.load(path));
    sound.play();
    EXPECT_EQ(sound.getStatus(), Status::Playing);
    // Neither the failed load nor the retry may count as a repeated load.
    EXPECT_EQ(countLogEntries(effectAlreadyLoaded), before);
}

TEST_F(SoundEffectTest, CopiesPlayAtOnceWithTheirOwnSettings) {
    vorn::SoundEffect original(shot);
    original.setVolume(40.0f);
    original.setLoop(true);

    // Copied after the setters ran, so the copy has to carry 40 and the loop flag rather than
    // defaults.
    vorn::SoundEffect copy = original;
    EXPECT_TRUE(copy.isLoaded());
    EXPECT_FLOAT_EQ(copy.getVolume(), 40.0f);
    EXPECT_TRUE(copy.getLoop());

    // Changed on the copy and read back from the original: shared settings would show up as 75 and
    // false.
    copy.setVolume(75.0f);
    copy.setLoop(false);
    EXPECT_FLOAT_EQ(original.getVolume(), 40.0f);
    EXPECT_TRUE(original.getLoop());

    original.play();
    copy.play();
    EXPECT_EQ(original.getStatus(), Status::Playing);
    EXPECT_EQ(copy.getStatus(), Status::Playing);

    // Each copy has its own voice: stopping one leaves the other sounding.
    original.stop();
    EXPECT_EQ(original.getStatus(), Status::Stopped);
    EXPECT_EQ(copy.getStatus(), Status::Playing);
}

TEST_F(SoundEffectTest, CopyAssignmentReplacesTheSound) {
    vorn::SoundEffect loaded(shot);
    vorn::SoundEffect empty;
    empty = loaded;
    EXPECT_TRUE(empty.isLoaded());
    empty.play();
    EXPECT_EQ(empty.getStatus(), Status::Playing);

    // A loaded sound assigned an empty one falls silent and may load again.
    vorn::SoundEffect silent;
    loaded = silent;
    EXPECT_FALSE(loaded.isLoaded());
    loaded.play();
    EXPECT_EQ(loaded.getStatus(), Status::Stopped);
    // This one took its sound from the object just emptied, and must go on playing without it.
    EXPECT_EQ(empty.getStatus(), Status::Playing);
}

TEST_F(SoundEffectTest, SamplesOutliveTheObjectTheyWereLoadedBy) {
    // The optional lets the test destroy the loading object at a chosen point while the copy lives
    // on.
    std::optional<vorn::SoundEffect> original(std::in_place, shot);
    vorn::SoundEffect copy = *original;
    // An SFML sound only points to its buffer, so the copy must itself keep the samples alive from
    // here on.
    original.reset();

    copy.play();
    EXPECT_EQ(copy.getStatus(), Status::Playing);
}

// Rewrites the size field of the WAV file's data chunk.
void declareDataBytes(const std::string& path, std::uint32_t bytes) {
    std::string content = testing_support::readFile(path);
    const std::size_t data = content.find("data");
    // A failed ASSERT leaves only this helper: the file stays as it was and the calling test goes
    // on.
    ASSERT_NE(data, std::string::npos) << path;
    for (int i = 0; i < 4; ++i) {
        // The size follows the four letters of the chunk's name, lowest byte first: 44104 is
        // 0xAC48 and is written as 48 AC 00 00.
        content[data + 4 + i] = static_cast<char>((bytes >> (8 * i)) & 0xFF);
    }
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // anything loads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The two damaged headers fail at different points. 0xFFFFFFFF bytes make 2147483647 two-byte
// samples, far beyond the file's size. 44104 bytes make 22052 samples, which would still fit in a
// file of 44144 bytes, so the shortage shows only against the 22050 really there.
TEST_F(SoundEffectTest, FilesThatCannotHoldTheirSoundAreRefusedAtOnce) {
    // 0.5 s of 16-bit stereo at 22050 Hz: 22050 samples in 44100 bytes of data.
    const struct {
        const char* name;
        std::function<void(const std::string&)> damage;
        std::string error; // after "Not loading \"PATH\": "
    } cases[] = {
        {"a directory",
         [](const std::string& path) {
             // A directory cannot be created while a file holds its name.
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         "it is a directory, not a regular file"},
        // Taken at its word, this header asks for 4 GB of samples.
        {"a header declaring 4 GB",
         [](const std::string& path) { declareDataBytes(path, 0xFFFFFFFF); },
         "it declares 2147483647 samples, more than its 44144 bytes can hold"},
        {"a header declaring two samples more than there are",
         [](const std::string& path) { declareDataBytes(path, 44104); },
         "it ends after 22050 of the 22052 samples it declares"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeSound("refused.wav", 0.5);
        c.damage(path);
        // Started after the file is written and damaged, so the one-second bound covers the load
        // and not the preparation.
        const auto start = std::chrono::steady_clock::now();
        vorn::SoundEffect sound;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(sound.load(path));
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // Compares all of stderr, so an extra line from SFML would fail the test too.
        EXPECT_EQ(errors, "Not loading \"" + path + "\": " + c.error + "\n");
        EXPECT_FALSE(sound.isLoaded());
        sound.play();
        EXPECT_EQ(sound.getStatus(), Status::Stopped);
        // One case leaves a directory here, which would block the next case from writing its file
        // under the same name.
        std::filesystem::remove_all(path);
    }
}

// The long FLAC and Ogg hold 244000 and 488000 samples, well under the 2880000 allowed, so only
// their length can refuse them. The dense WAV lasts just 3 s, but 3 x 500000 x 2 gives 3000000
// samples. Exactly 30 s is still accepted.
TEST_F(SoundEffectTest, SoundsTooLongOrMakingNoSoundAreRefusedUndecoded) {
    std::vector<testing_support::SoundFileCase> cases =
        testing_support::soundsEveryLoaderRefuses("effect-");
    cases.insert(
        cases.end(),
        {
            {"FLAC a little longer than the limit",
             [] { return writeSound("long.flac", 30.5, 1, 8000); },
             "it lasts 30.5 s, longer than the 30 s a sound effect may last"},
            {"Ogg a little longer than the limit",
             [] { return writeSound("long.ogg", 30.5, 2, 8000); },
             "it lasts 30.5 s, longer than the 30 s a sound effect may last"},
            {"WAV as long as the limit", [] { return writeSound("limit.wav", 30.0, 1, 8000); }, ""},
            // Short, but at a rate that makes it larger than any effect should be.
            {"WAV of more samples than the limit allows",
             [] { return writeSound("dense.wav", 3.0, 2, 500000); },
             "it holds 3000000 samples (2 channels at 500000 Hz), more than the 2880000 a sound "
             "effect may hold"},
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.write();
        vorn::SoundEffect sound;
        ::testing::internal::CaptureStderr();
        const bool loaded = sound.load(path);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        // An empty refusal marks a sound that must load, and load without printing anything.
        EXPECT_EQ(loaded, c.refusal.empty());
        EXPECT_EQ(sound.isLoaded(), c.refusal.empty());
        EXPECT_EQ(errors,
                  c.refusal.empty() ? "" : "Not loading \"" + path + "\": " + c.refusal + "\n");
        std::filesystem::remove(path);
    }
}

TEST_F(SoundEffectTest, PositionStaysAtTheOrigin) {
    vorn::SoundEffect sound(shot);
    sound.play();
    EXPECT_EQ(sound.getPosition(), vorn::Vector<float>(0.0f, 0.0f));
}

} // namespace
