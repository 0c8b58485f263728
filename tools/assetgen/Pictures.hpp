// Every picture the game shows, each painted from scratch by a function of its own.
#pragma once

#include "Canvas.hpp"

namespace assetgen {

// Sprite sheets: frames of 16 × 20 pixels, one pixel apart, in one row.
constexpr int frameWidth = 16;
constexpr int frameHeight = 20;
constexpr int frameGap = 1;
constexpr int sheetFrames = 8;

Canvas titleBackground();
Canvas playButton(bool highlighted);
Canvas starmap();
// The player's ship: frame 0 at rest, 1–3 blinking navigation lights, 4–7 the engine
// lighting up and burning.
Canvas playerSheet();
// The enemy's ship: frames 0–5 its eyes pulsing, 6 and 7 its engine flickering.
Canvas enemySheet();
Canvas bullet();

enum class PlanetKind { Blue, Green, Red };
Canvas planet(PlanetKind kind);

Canvas minimap();
Canvas minimap2();

// The game's icon, size × size pixels: the player's ship on a dark disc. The ship is drawn
// one sprite pixel per iconUnit-th of the size, so size must be a multiple of iconUnit.
constexpr int iconUnit = 32;
Canvas icon(int size);
// The size of the icon that the game gives its window.
constexpr int windowIconSize = 64;

} // namespace assetgen
