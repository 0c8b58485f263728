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
    // read. Every refusal of its checks is named once (FileReport::notLoading); a file that SFML
    // cannot decode is left to the caller to name, as FileReport::attempt does.
    static bool load(const std::string& path, sf::Image& image);
};

} // namespace vorn
