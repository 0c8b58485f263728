#pragma once

// A valid PNG of any size whose pixels are all black: its rows of zeros compress about a
// thousandfold, so a picture of 16000 × 16000 pixels takes under a megabyte on disk, and
// gigabytes once decoded.

#include <cstdint>
#include <string>

namespace e2e {

class BlackPng {
public:
    BlackPng() = delete;

    // Writes an 8-bit RGB PNG of width × height black pixels; throws std::runtime_error when it
    // cannot.
    static void write(const std::string& path, std::uint32_t width, std::uint32_t height);
};

} // namespace e2e
