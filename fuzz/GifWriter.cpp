#include "GifWriter.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace fuzzseeds {

namespace {

// Four colours take two bits a pixel; LZW codes start a bit wider, for its two control codes.
constexpr unsigned minimumCodeSize = 2;
constexpr unsigned clearCode = 1U << minimumCodeSize;
constexpr unsigned endCode = clearCode + 1;
constexpr unsigned codeWidth = minimumCodeSize + 1;

std::string le16(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// Codes packed from the lowest bit up, as GIF stores them.
class BitWriter {
public:
    void put(unsigned code) {
        for (unsigned bit = 0; bit < codeWidth; ++bit) {
            if (used_ == 0)
                bytes_.push_back('\0');
            if ((code >> bit & 1U) != 0)
                bytes_.back() =
                    static_cast<char>(static_cast<unsigned char>(bytes_.back()) | 1U << used_);
            used_ = (used_ + 1) % 8;
        }
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    unsigned used_ = 0;
};

} // namespace

std::string gifOf(std::uint16_t width, std::uint16_t height,
                  const std::array<sf::Color, 4>& palette,
                  const std::vector<std::uint8_t>& pixels) {
    if (pixels.size() != std::size_t{width} * height)
        throw std::invalid_argument("gifOf: " + std::to_string(pixels.size()) +
                                    " pixels for a picture of " + std::to_string(width) + " x " +
                                    std::to_string(height));
    // Every pixel is a literal code, and the table is cleared after each two: the decoder's
    // table then never grows past the codes of the starting width.
    BitWriter codes;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] >= palette.size())
            throw std::invalid_argument("gifOf: pixel " + std::to_string(i) + " has the colour " +
                                        std::to_string(pixels[i]) + ", past the palette of four");
        if (i % 2 == 0)
            codes.put(clearCode);
        codes.put(pixels[i]);
    }
    codes.put(endCode);

    // A global colour table of four entries (size field 1), no background, square pixels.
    std::string gif = "GIF89a" + le16(width) + le16(height) + "\x81" + std::string(2, '\0');
    for (const sf::Color& colour : palette)
        gif +=
            {static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b)};
    gif += "," + le16(0) + le16(0) + le16(width) + le16(height) + '\0';
    gif += static_cast<char>(minimumCodeSize);
    const std::string& data = codes.bytes();
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    gif += '\0';
    gif += ';';
    return gif;
}

} // namespace fuzzseeds
