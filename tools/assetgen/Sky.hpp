// Deep-space backdrops shared by the star map and the title screen: a faint two-coloured
// nebula and a field of stars of several sizes and brightnesses.
#pragma once

#include "Canvas.hpp"
#include "Rng.hpp"

#include <cstdint>

namespace assetgen {

struct NebulaStyle {
    std::uint32_t seed;
    sf::Color first;  // the colour of the thin outer gas
    sf::Color second; // the colour of the dense cores
    float cellSize;   // pixels per noise cell of the largest cloud structures
    float strength;   // the densest gas's opacity, 0–1
};

// Clouds of gas blended over the picture, stepped in a few levels with ordered dithering.
void paintNebula(Canvas& canvas, const NebulaStyle& style);
// starsPerMegapixel of stars, most of them faint single pixels, a few large with spikes.
void paintStars(Canvas& canvas, Rng& rng, float starsPerMegapixel);

// The 4 × 4 ordered-dither threshold for a pixel, in (0, 1).
float ditherThreshold(int x, int y);

} // namespace assetgen
