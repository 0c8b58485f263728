#pragma once

// A picture held in memory, read through the same checks and decoders as a picture file
// (PictureFile): an encoded picture of a few bytes can ask a decoder for gigabytes wherever it
// comes from.

#include <SFML/Graphics/Image.hpp>

#include <cstddef>

namespace vorn {

class PictureBytes {
public:
    PictureBytes() = delete;

    // Decodes the `size` bytes at `data` into `image`; false, with `image` as it was, when they
    // are refused or cannot be decoded, which one line on the standard error stream says with
    // how many bytes and why. Null `data` with a `size` above 0 throws std::invalid_argument.
    static bool load(const void* data, std::size_t size, sf::Image& image);
};

} // namespace vorn
