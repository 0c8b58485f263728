#pragma once

// The checks that a picture file passes before it is decoded (PictureHeader and PictureBody),
// for a picture held in memory: an encoded picture of a few bytes can ask a decoder for
// gigabytes wherever it comes from.

#include <cstddef>

namespace vorn {

class PictureBytes {
public:
    PictureBytes() = delete;

    // True when the `size` bytes at `data` may be handed to a decoder: PictureHeader reads a
    // header from them that declares a picture the graphics card and the engine's limit allow,
    // and PictureBody finds data that decodes to no more than that.
    // Otherwise one line on the standard error stream says how many bytes were refused and why,
    // and the result is false. Null `data` with a `size` above 0 throws std::invalid_argument.
    static bool admits(const void* data, std::size_t size);
};

} // namespace vorn
