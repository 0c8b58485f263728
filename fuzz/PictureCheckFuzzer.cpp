// Any bytes, as a picture file from elsewhere, through the engine's picture check and then, if the
// check admits them, through SFML's decoder as the engine would hand them over. A picture that
// passes must decode to no more pixels than its header declared, each way: the check refuses by
// the declared size, so a decoder that makes more of the file than that is out of its bounds.
// The fuzzer's memory limits catch a decoder that allocates far beyond them.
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // SFML explains every failed decode on its error stream; millions of those lines would
    // slow the fuzzer down to the speed of the terminal.
    sf::err().rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const vorn::PictureHeader header = vorn::PictureHeader::read(in);
    if (!header.refusal(maxTextureSide).empty())
        return 0;
    sf::Image image;
    if (!image.loadFromMemory(data, size))
        return 0;
    const sf::Vector2u decoded = image.getSize();
    if (decoded.x > header.width || decoded.y > header.height) {
        std::fprintf(stderr, "The %s header declares %u x %u pixels, and SFML decoded %u x %u\n",
                     header.format.c_str(), header.width, header.height, decoded.x, decoded.y);
        std::abort();
    }
    return 0;
}
