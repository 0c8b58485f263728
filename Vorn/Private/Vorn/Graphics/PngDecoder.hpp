// Decodes PNG pictures with libpng into the 8-bit RGBA pixels that SFML's own decoder gives:
// palettes and grey expanded, 16-bit channels cut to their high byte, opaque alpha added, the
// colour values taken as they are stored (no gamma), checksums not held against the data.
// libpng inflates the image data a row at a time into rows of the declared size, so what it
// allocates is bounded by the header however far the data runs on, and data cut short is an
// error rather than rows of zeros. Image data that inflates past the rows is refused: what
// follows the last row is read up to a limit well above what the end of the data and the
// chunks after it take, so that such data costs no more than a moment of inflating.
#pragma once

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <istream>
#include <string>

namespace vorn {

class PngDecoder {
public:
    PngDecoder() = delete;

    // Decodes the PNG that begins at the stream's position into `image`, which it leaves as it
    // was on failure; returns why it failed ("its PNG ..."), empty on success. A picture wider or
    // taller than `maxSide` fails before a pixel is decoded.
    static std::string decode(std::istream& in, sf::Image& image, std::uint32_t maxSide);
};

} // namespace vorn
