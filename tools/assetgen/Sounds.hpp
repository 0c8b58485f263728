// Every sound and piece of music the game plays, synthesised; all of them stereo, so that
// the game's moving listener never fades them.
#pragma once

#include "StereoBuffer.hpp"

namespace assetgen {

// The mix as the game plays it: the shots at full volume, the game's music at full volume (the
// game asks for twice that, and OpenAL holds a source's gain to full), the engine at 5 % and
// the title music at 25 %. These levels make the two pieces equally loud as heard, keep each
// shot's first 50 ms more than 6 dB above the music, and leave the player's pair of shots
// over the music, the engine and enemy fire below -1 dB of full scale.
// Root mean square of the game's music over its loop, as played (-33.4 dB of full scale).
constexpr float musicLoudness = 0.0214f;
// The title screen's volume for its music, as a share of full volume.
constexpr float titleVolume = 0.25f;
// The shot's loudest sample.
constexpr float shotPeak = 0.175f;

// A short falling laser zap.
StereoBuffer shootSound();
// An engine rumble of two seconds whose end runs into its start without a click.
StereoBuffer thrusterLoop();
// The title screen's calm, drifting piece, about 46 seconds, looping seamlessly.
StereoBuffer titleTheme();
// The game's driving battle piece, about 42 seconds, looping seamlessly.
StereoBuffer battleTheme();

} // namespace assetgen
