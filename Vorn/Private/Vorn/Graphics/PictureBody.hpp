// Whether what follows a picture's header fits the size the header declares. A decoder
// allocates by the header, but some go on by the data: PNG's image data is a deflate stream that
// SFML's decoder inflates in full, however far past the declared pixels it runs, so a file of a
// megabyte can inflate to gigabytes; and an uncompressed BMP or TGA, or a Radiance HDR, that
// declares millions of pixels and holds none is decoded as a black picture of that size (HDR in
// floating point first, at four times the size). This check inflates PNG
// image data into a small window, counting, and stops once it exceeds what the declared pixels
// need; it compares an uncompressed picture's pixels with the bytes the file has.
#pragma once

#include <Vorn/Graphics/PictureHeader.hpp>

#include <istream>
#include <string>

namespace vorn {

class PictureBody {
public:
    PictureBody() = delete;

    // Why the picture that begins at the stream's position, whose header there reads as
    // `header` (outcome Read), may not be decoded; empty when it may. Formats whose data is
    // not checked here (JPEG, GIF, PSD, PIC) pass, as does PNG image data that ends early:
    // the decoder reports those in its own words.
    static std::string refusal(std::istream& in, const PictureHeader& header);
};

} // namespace vorn
