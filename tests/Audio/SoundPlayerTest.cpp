/*
 * Checks how a sound player shares a capped pool of voices among sounds. Playing takes a voice
 * that has gone quiet, or a new one while the pool is below its cap, or else the voice of the
 * oldest sound. Each play returns a ticket, and the tests follow a sound through it, so the ticket
 * of a sound that ended or lost its voice must read as not playing. Sounds run in real time: a
 * 0.03 s blip where a test waits for the end, a 3 s one where it must still be running.
 */
#include <Vorn/Audio/SoundEffect.hpp>
#include <Vorn/Audio/SoundPlayer.hpp>

#include "Support/MediaFiles.hpp"
#include "Support/SpaceWorld.hpp"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using testing_support::ErrCapture;
using testing_support::writeSound;

namespace {

// Waits, in real time, until the sound of `ticket` has ended; false if it is still sounding
// after `limit`.
bool waitUntilEnded(const vorn::SoundPlayer& player, vorn::SoundPlayer::Ticket ticket,
                    std::chrono::milliseconds limit = std::chrono::milliseconds{3000}) {
    // The steady clock can't be set back or forward, so the limit holds even if the system time
    // changes.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (player.isPlaying(ticket)) {
        // The limit is looked at after the sound, so one that has already ended counts as ended
        // even with a limit of zero.
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
    return true;
}

// The sounds belong to the fixture and the players to the test bodies, so each player is destroyed
// before the sounds it was given.
class SoundPlayerTest : public ::testing::Test {
protected:
    const vorn::SoundEffect blip{writeSound("blip.wav", 0.03)};
    // Long enough to be still sounding whenever a test looks.
    const vorn::SoundEffect longShot{writeSound("long.wav", 3.0)};
};

TEST_F(SoundPlayerTest, RefusesZeroVoices) {
    try {
        vorn::SoundPlayer player(0);
        FAIL() << "a player without voices was made";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("maxVoices = 0"), std::string::npos)
            << error.what();
    }
}

TEST_F(SoundPlayerTest, PlaysEachSoundToItsEndAndThenReusesItsVoice) {
    vorn::SoundPlayer player(4);
    const auto first = player.play(blip);
    EXPECT_TRUE(player.isPlaying(first));
    EXPECT_EQ(player.getVoiceCount(), 1u);
    ASSERT_TRUE(waitUntilEnded(player, first));

    // Many sounds one after another never need a second voice.
    for (int i = 0; i < 5; ++i) {
        const auto next = player.play(blip);
        // The voice is the same one as before, so a new ticket is what tells its sounds apart.
        EXPECT_NE(next, first);
        EXPECT_TRUE(player.isPlaying(next));
        ASSERT_TRUE(waitUntilEnded(player, next));
    }
    EXPECT_EQ(player.getVoiceCount(), 1u);
    // Its voice has played five more sounds by now, and the old ticket must not answer for any of
    // them.
    EXPECT_FALSE(player.isPlaying(first));
}

TEST_F(SoundPlayerTest, SoundsAtOnceEachHaveAVoiceUpToTheCap) {
    vorn::SoundPlayer player(3);
    std::vector<vorn::SoundPlayer::Ticket> tickets;
    for (int i = 0; i < 3; ++i) {
        tickets.push_back(player.play(longShot));
    }
    EXPECT_EQ(player.getVoiceCount(), 3u);
    EXPECT_EQ(player.getPlayingCount(), 3u);
    for (const auto ticket : tickets) {
        EXPECT_TRUE(player.isPlaying(ticket));
    }
}

TEST_F(SoundPlayerTest, WhenAllVoicesAreBusyTheOldestGivesWayToTheNewest) {
    vorn::SoundPlayer player(3);
    std::vector<vorn::SoundPlayer::Ticket> tickets;
    // Two more starts than voices: the fourth sound takes the voice of the first and the fifth
    // that of the second, which leaves tickets 2, 3 and 4 sounding.
    for (int i = 0; i < 5; ++i) {
        tickets.push_back(player.play(longShot));
    }
    EXPECT_EQ(player.getVoiceCount(), 3u);
    EXPECT_FALSE(player.isPlaying(tickets[0]));
    EXPECT_FALSE(player.isPlaying(tickets[1]));
    EXPECT_TRUE(player.isPlaying(tickets[2]));
    EXPECT_TRUE(player.isPlaying(tickets[3]));
    EXPECT_TRUE(player.isPlaying(tickets[4]));
}

TEST_F(SoundPlayerTest, AFreeVoiceIsTakenBeforeABusyOne) {
    vorn::SoundPlayer player(2);
    const auto longOne = player.play(longShot);
    const auto shortOne = player.play(blip);
    ASSERT_TRUE(waitUntilEnded(player, shortOne));

    // The long sound is the older one, so a player that went by age alone would cut it off here.
    const auto next = player.play(blip);
    EXPECT_TRUE(player.isPlaying(longOne));
    EXPECT_TRUE(player.isPlaying(next));
    EXPECT_EQ(player.getVoiceCount(), 2u);
}

TEST_F(SoundPlayerTest, ThousandsOfSoundsAtOnceStayAudibleAndSilentOnTheErrorStream) {
    const ErrCapture err;
    vorn::SoundPlayer player;
    vorn::SoundPlayer::Ticket last = 0;
    for (int i = 0; i < 3000; ++i) {
        last = player.play(longShot);
    }
    EXPECT_TRUE(player.isPlaying(last));
    EXPECT_EQ(player.getVoiceCount(), vorn::SoundPlayer::defaultMaxVoices);
    EXPECT_EQ(err.text(), "");
}

TEST_F(SoundPlayerTest, UnknownTicketsAreNotPlaying) {
    vorn::SoundPlayer player(2);
    EXPECT_FALSE(player.isPlaying(0));
    EXPECT_FALSE(player.isPlaying(12345));
    // The sound lasts 3 s, so it is stopAll that ends it and not its own length.
    const auto ticket = player.play(longShot);
    player.stopAll();
    EXPECT_FALSE(player.isPlaying(ticket));
    EXPECT_EQ(player.getPlayingCount(), 0u);
}

// Shows why the voices are pooled: the audio device runs out of live sounds long before a
// busy game runs out of bullets, and every sound past that point is silent and complains.
TEST_F(SoundPlayerTest, OneLiveSoundPerShotRunsTheDeviceOutOfVoices) {
    const ErrCapture err;
    std::vector<std::unique_ptr<vorn::SoundEffect>> sounds;
    for (int i = 0; i < 1000; ++i) {
        // The vector holds on to the copies, so that all thousand are alive together when the last
        // one is asked for its status.
        sounds.push_back(std::make_unique<vorn::SoundEffect>(longShot));
        sounds.back()->play();
    }
    EXPECT_NE(sounds.back()->getStatus(), sf::SoundSource::Playing);
    EXPECT_NE(err.text(), "");
}

} // namespace
