// Every sound and piece of music the game plays, synthesised; all of them stereo, so that
// the game's moving listener never fades them.
#pragma once

#include "StereoBuffer.hpp"

namespace assetgen {

// A short falling laser zap.
StereoBuffer shootSound();
// An engine rumble of two seconds whose end runs into its start without a click.
StereoBuffer thrusterLoop();
// The title screen's calm, drifting piece, about 46 seconds, looping seamlessly.
StereoBuffer titleTheme();
// The game's driving battle piece, about 42 seconds, looping seamlessly.
StereoBuffer battleTheme();

} // namespace assetgen
