// Reads a picture into pixels within the bounds its header sets, for every loader of the
// engine's and wherever the bytes come from: its header must declare a size that a texture
// holds (PictureHeader), a PNG is decoded by PngDecoder, which never inflates past the declared
// rows, and any other format by SFML once PictureBody found its data to fit.
#pragma once

#include <SFML/Graphics/Image.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn {

class PictureFile {
public:
    PictureFile() = delete;

    // What decode() made of a picture's bytes.
    struct Decoded {
        bool done = false;
        // Why a check refused the bytes; empty when none did (so also when SFML's decoder
        // failed on bytes the checks let through).
        std::string refusal;
    };

    // Decodes the `size` bytes at `data` into `image`, which stays as it was unless it is done,
    // where a texture holds at most `maxSide` pixels a side. What SFML's decoder says of bytes it
    // cannot decode is held back.
    static Decoded decode(const void* data, std::size_t size, sf::Image& image,
                          std::uint32_t maxSide);

    // Reads the picture at `path` into `image`; false, with `image` as it was, when it cannot be
    // read. Only a regular file is read (LoadableFile), and why not is named once
    // (FileReport::notLoading).
    static bool load(const std::string& path, sf::Image& image);
};

} // namespace vorn
