// Reads a picture file into pixels within the bounds its header sets, for every loader of the
// engine's: only a regular file is read (LoadableFile), its header must declare a size that a
// texture holds (PictureHeader), a PNG is decoded by PngDecoder, which never inflates past the
// declared rows, and any other format by SFML once PictureBody found its data to fit.
#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>

namespace vorn {

class PictureFile {
public:
    PictureFile() = delete;

    // Reads the picture at `path` into `image`; false, with `image` as it was, when it cannot be
    // read. A path that names nothing, or a file that SFML cannot decode, is reported by SFML in
    // its own words; every other refusal is one line on the standard error stream that names
    // the file and why.
    static bool load(const std::string& path, sf::Image& image);
};

} // namespace vorn
