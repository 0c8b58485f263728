// A GIF file of one frame, written without a compressor worth the name: SFML reads GIF but writes
// none, and a seed needs only to be a valid file the decoder takes.
#pragma once

#include <SFML/Graphics/Color.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzseeds {

// The bytes of a GIF of `width` × `height` pixels, each an index into the four colours of
// `palette`, row by row from the top. Throws std::invalid_argument when the pixels do not fill
// the picture exactly or an index is past the palette.
std::string gifOf(std::uint16_t width, std::uint16_t height,
                  const std::array<sf::Color, 4>& palette, const std::vector<std::uint8_t>& pixels);

} // namespace fuzzseeds
