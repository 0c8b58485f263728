// Any bytes, as a picture file from elsewhere, through the engine's picture loader: the header
// check, then the engine's PNG decoder or the check of the data and SFML's decoder. A picture that
// passes must decode to no more pixels than its header declared, each way, and within memory in
// proportion to them: the check refuses by the declared size, so a decoder that makes more of
// the file than that is out of the check's bounds.
#include "AllocationPeak.hpp"

#include <Vorn/Graphics/PictureFile.hpp>
#include <Vorn/Graphics/PictureHeader.hpp>

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The largest texture side of today's graphics cards: the fuzzer has no card to ask, and the
// pixel limit of the check is the tighter bound.
constexpr std::uint32_t maxTextureSide = 16384;
// What a decoder may hold at once: a few copies of the picture at up to 16 bits a channel, or
// in floating point (HDR is decoded to floats first), and an allowance for its tables and for
// the padding of JPEG's blocks, which is large beside a picture a few pixels wide.
constexpr std::uint64_t bytesPerDeclaredPixel = 32;
constexpr std::uint64_t fixedAllowance = 16 << 20;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // SFML explains every failed decode on its error stream; millions of those lines would
    // slow the fuzzer down to the speed of the terminal.
    sf::err().rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Only a header that the check admits declares a size to hold the decoder to.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const vorn::PictureHeader header = vorn::PictureHeader::read(in);
    if (!header.refusal(maxTextureSide).empty())
        return 0;
    sf::Image image;
    std::uint64_t peak = 0;
    bool decoded = false;
    {
        const fuzzing::AllocationPeak decoding;
        decoded = vorn::PictureFile::decode(data, size, image, maxTextureSide).done;
        peak = decoding.bytes();
    }
    // A decoder that gives up after a huge allocation has done the harm all the same.
    const std::uint64_t bound =
        bytesPerDeclaredPixel * header.width * header.height + fixedAllowance;
    if (peak > bound) {
        std::fprintf(stderr,
                     "The %s header declares %u x %u pixels, and the decoder held %llu bytes at "
                     "once, more than the %llu allowed for them\n",
                     header.format.c_str(), header.width, header.height,
                     static_cast<unsigned long long>(peak), static_cast<unsigned long long>(bound));
        std::abort();
    }
    const sf::Vector2u made = image.getSize();
    if (decoded && (made.x > header.width || made.y > header.height)) {
        std::fprintf(stderr, "The %s header declares %u x %u pixels, and %u x %u were decoded\n",
                     header.format.c_str(), header.width, header.height, made.x, made.y);
        std::abort();
    }
    return 0;
}
