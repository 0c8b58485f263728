/*
 * Checks the sound classes with an audio device and without one. The first case makes a missing
 * device on the test machine show up by itself, since the playing states expected in the other
 * audio tests depend on it. The second loads and plays in a child process, which answers by its
 * exit status and its error output.
 */
#include <Vorn/Audio/AudioDevice.hpp>
#include <Vorn/Audio/Music.hpp>
#include <Vorn/Audio/SoundEffect.hpp>
#include <Vorn/Audio/SoundPlayer.hpp>
#include <Vorn/Utility/Resources.hpp>

#include "Support/MediaFiles.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using testing_support::writeSound;
using Status = sf::SoundSource::Status;

namespace {

TEST(AudioDeviceTest, TheTestsHaveADevice) { EXPECT_TRUE(vorn::AudioDevice::available()); }

// OpenAL reads its choice of driver once per process, so each case runs in a
// program of its own, on a driver that does not exist.
TEST(AudioDeviceTest, WithoutADeviceEverythingIsSilentAndSaidOnce) {
    // This style runs the test program anew for the child, so the driver variable is set there
    // before OpenAL is first used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both files exist, so a failed load can only come from the missing device.
    const std::string shot = writeSound("no-device.wav", 1.0);
    const std::string tune = writeSound("no-device.ogg", 1.0);
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            bool silent = !vorn::AudioDevice::available();

            vorn::SoundEffect sound;
            silent = silent && !sound.load(shot) && !sound.isLoaded();
            sound.setLoop(true);
            sound.play();
            vorn::SoundEffect& cached = Resources::get<vorn::SoundEffect>(shot);
            vorn::SoundPlayer player;
            for (int i = 0; i < 100; ++i) {
                // Many plays give the message many chances to repeat; the anchored pattern below
                // allows it once and nothing else.
                player.play(cached);
            }
            vorn::Music& music = Resources::get<vorn::Music>(tune);
            music.setLoop(true);
            music.play();
            silent = silent && !music.isLoaded() && music.getStatus() == Status::Stopped &&
                     sound.getStatus() == Status::Stopped && player.getPlayingCount() == 0;
            std::exit(silent ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^No audio device could be opened; the game plays without sound\n$");
}

} // namespace
