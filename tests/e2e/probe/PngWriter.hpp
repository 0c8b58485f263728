#pragma once

// Writes PNG files with zlib. A run saves every screenshot it takes, so screenshots are
// compressed for speed; the black pictures that stand in for huge assets are compressed hard:
// their rows of zeros shrink about a thousandfold, so a picture of 16000 × 16000 pixels takes
// under a megabyte on disk, and gigabytes once decoded.

#include <cstdint>
#include <string>

namespace e2e {

class PngWriter {
public:
    PngWriter() = delete;

    // Writes width × height pixels of four bytes each (red, green, blue, alpha), row by row, as
    // an 8-bit RGBA PNG; throws std::runtime_error when it cannot.
    static void writeRgba(const std::string& path, std::uint32_t width, std::uint32_t height,
                          const std::uint8_t* pixels);

    // Writes an 8-bit RGB PNG of width × height black pixels; throws std::runtime_error when it
    // cannot.
    static void writeBlack(const std::string& path, std::uint32_t width, std::uint32_t height);

    // Writes an 8-bit RGB PNG that declares width × height pixels and whose image data inflates
    // to `inflatedBytes` zeros, however few or many the pixels need; throws std::runtime_error
    // when it cannot.
    static void writeInflating(const std::string& path, std::uint32_t width, std::uint32_t height,
                               std::uint64_t inflatedBytes);
};

} // namespace e2e
