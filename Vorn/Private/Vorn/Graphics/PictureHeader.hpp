// What a picture file says about itself in its first bytes: its format and its size in pixels,
// read without decoding a pixel. A decoder allocates the whole picture that a header declares,
// so a file of a few kilobytes can ask for gigabytes; the engine reads the header first and
// refuses such a picture before any decoder sees it.
//
// The formats read are those SFML decodes: PNG, JPEG, BMP, GIF, PSD, PIC, HDR and TGA. SFML tries
// a file in none of the others as TGA, which has no signature, so a file that does not pass for
// one of them either is unknown and refused too.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace vorn {

class PictureHeader {
public:
    enum class Outcome {
        // The format and size were read.
        Read,
        // The bytes are in no format read here.
        Unknown,
        // The bytes begin as a known format does, but its header is cut short or makes no sense.
        Damaged,
    };

    // The most pixels a picture may have in all: 4096 × 4096, 64 MB once decoded, well above
    // what a 2D game's pictures need.
    static constexpr std::uint64_t maxPixels = 4096ULL * 4096ULL;

    // Reads a header from the stream's position on.
    static PictureHeader read(std::istream& in);

    // Why the picture that begins at the stream's position may not be handed to a decoder where
    // a texture holds at most `maxSide` pixels a side: its header's refusal, else what
    // PictureBody finds in the data that follows; empty when it may.
    static std::string refusal(std::istream& in, std::uint32_t maxSide);

    // True when the picture file at `path` may be handed to a decoder: its header was read, no
    // side is longer than the graphics card's largest texture (sf::Texture::getMaximumSize()),
    // it holds at most maxPixels, and its data fits that size (see PictureBody). Also true for a
    // file that cannot be opened, so that the decoder reports it in its own words. Otherwise one
    // line on the standard error stream names the file and why it is not loaded, and the result is
    // false.
    static bool admits(const std::string& path);

    // Why this picture may not be loaded where a texture holds at most `maxSide` pixels a side;
    // empty when it may.
    std::string refusal(std::uint32_t maxSide) const;

    Outcome outcome = Outcome::Unknown;
    // "PNG", "JPEG", ...; empty when unknown.
    std::string format;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

} // namespace vorn
