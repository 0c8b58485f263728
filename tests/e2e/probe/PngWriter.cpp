#include "PngWriter.hpp"

#include "Support/PngBytes.hpp"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace e2e {

namespace {

// colourType is PNG's: 2 for RGB, 6 for RGBA. 8 bits a channel, no interlace.
void writeFile(const std::string& path, std::uint32_t width, std::uint32_t height, int colourType,
               const std::string& imageData) {
    const std::string bytes =
        testing_support::pngHolding(width, height, 8, colourType, false, imageData);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace

void PngWriter::writeRgba(const std::string& path, std::uint32_t width, std::uint32_t height,
                          const std::uint8_t* pixels) {
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    testing_support::Deflater deflater(Z_BEST_SPEED);
    // Each row is filter byte 0 (none) followed by its pixels.
    const std::uint8_t noFilter = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        deflater.add(&noFilter, 1);
        deflater.add(pixels + y * rowBytes, rowBytes);
    }
    writeFile(path, width, height, 6, deflater.finish());
}

void PngWriter::writeBlack(const std::string& path, std::uint32_t width, std::uint32_t height) {
    // Rows of filter byte 0 and black pixels are zeros through and through.
    writeFile(
        path, width, height, 2,
        testing_support::deflatedZeros(std::uint64_t{height} * (1 + 3 * std::uint64_t{width})));
}

void PngWriter::writeInflating(const std::string& path, std::uint32_t width, std::uint32_t height,
                               std::uint64_t inflatedBytes) {
    writeFile(path, width, height, 2, testing_support::deflatedZeros(inflatedBytes));
}

} // namespace e2e
