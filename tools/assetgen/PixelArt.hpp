// Hand-drawn sprites written as rows of palette letters. Ships are symmetric about their
// long axis, so they are drawn as left halves and mirrored.
#pragma once

#include "Canvas.hpp"

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// Letter to colour; '.' is always transparent.
using Palette = std::map<char, sf::Color>;
using Rows = std::vector<std::string>;

// Every row must be as wide as the first; an unknown letter throws std::invalid_argument
// naming it.
Canvas paintRows(const Rows& rows, const Palette& palette);
// Each row followed by its own reverse: a left half of width w becomes a sprite of width 2w.
Rows mirrored(const Rows& leftHalves);
// Overlays non-'.' letters of patch onto rows, starting at row top.
Rows overlaid(Rows rows, const Rows& patch, int top);

} // namespace assetgen
