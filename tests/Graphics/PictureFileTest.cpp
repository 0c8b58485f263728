// Pictures read as every loader of the engine reads them: PNG files of each layout decoded to the
// pixels SFML's own decoder gives, and files whose data does not fit their declared size
// refused with one line that names them.
#include <Vorn/Graphics/PictureFile.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/PngBytes.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Layout {
    int colourType;
    int depth;
    bool interlaced;
    bool transparentColour;
};

int channelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Writes a PNG of pseudo-random pixels in `layout` through libpng, and a palette of pseudo-random
// colours for a palette picture.
void writeWithLibpng(const std::string& path, std::uint32_t width, std::uint32_t height,
                     const Layout& layout, std::vector<std::vector<png_byte>>& rows) {
    std::mt19937 random(width * 31 +
                        static_cast<std::uint32_t>(layout.colourType * 7 + layout.depth));
    const std::size_t rowBytes =
        (std::size_t{width} * channelsOf(layout.colourType) * layout.depth + 7) / 8;
    rows.assign(height, std::vector<png_byte>(rowBytes));
    for (auto& row : rows)
        for (auto& byte : row)
            byte = static_cast<png_byte>(random());
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows)
        rowPointers.push_back(row.data());
    std::vector<png_color> palette(std::size_t{1} << std::min(layout.depth, 8));
    for (auto& colour : palette)
        colour = {static_cast<png_byte>(random()), static_cast<png_byte>(random()),
                  static_cast<png_byte>(random())};
    std::vector<png_byte> paletteAlpha(palette.size() / 2, 0x40);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, layout.depth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (layout.transparentColour) {
        // A colour that the pixels hold: the first sample of the first row.
        png_color_16 key{};
        key.gray = key.red = rows[0][0];
        key.green = rows[0][1];
        key.blue = rows[0][2];
        png_set_tRNS(
            png, info, paletteAlpha.data(),
            layout.colourType == PNG_COLOR_TYPE_PALETTE ? static_cast<int>(paletteAlpha.size()) : 0,
            &key);
    }
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

TEST(PictureFile, DecodesEveryPngLayoutAsSfmlDoes) {
    const Layout layouts[] = {
        {PNG_COLOR_TYPE_GRAY, 1, false, false},        {PNG_COLOR_TYPE_GRAY, 2, true, false},
        {PNG_COLOR_TYPE_GRAY, 4, false, false},        {PNG_COLOR_TYPE_GRAY, 8, false, true},
        {PNG_COLOR_TYPE_GRAY, 16, true, false},        {PNG_COLOR_TYPE_RGB, 8, false, false},
        {PNG_COLOR_TYPE_RGB, 8, true, true},           {PNG_COLOR_TYPE_RGB, 16, false, false},
        {PNG_COLOR_TYPE_PALETTE, 1, false, false},     {PNG_COLOR_TYPE_PALETTE, 4, true, true},
        {PNG_COLOR_TYPE_PALETTE, 8, false, true},      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false}, {PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE("colour type " + std::to_string(layout.colourType) + ", " +
                     std::to_string(layout.depth) + " bits" +
                     (layout.interlaced ? ", interlaced" : "") +
                     (layout.transparentColour ? ", a transparent colour" : ""));
        const std::string path = testing_support::mediaPath("layout.png");
        std::vector<std::vector<png_byte>> rows;
        writeWithLibpng(path, 13, 7, layout, rows);
        sf::Image bySfml;
        ASSERT_TRUE(bySfml.loadFromFile(path));
        sf::Image byEngine;
        ASSERT_TRUE(vorn::PictureFile::load(path, byEngine));
        ASSERT_EQ(byEngine.getSize(), bySfml.getSize());
        const std::size_t bytes = 13 * 7 * 4;
        EXPECT_TRUE(std::equal(byEngine.getPixelsPtr(), byEngine.getPixelsPtr() + bytes,
                               bySfml.getPixelsPtr()));
    }
}

// An RGB PNG of width × height whose image data inflates to `inflated` zero bytes.
std::string rgbPngOfZeros(std::uint32_t width, std::uint32_t height, std::uint64_t inflated) {
    return testing_support::pngHolding(width, height, 8, PNG_COLOR_TYPE_RGB, false,
                                       testing_support::deflatedZeros(inflated));
}

TEST(PictureFile, RefusesDataThatDoesNotFitTheDeclaredSize) {
    // 16 rows of a filter byte and 16 pixels of 3 bytes.
    constexpr std::uint64_t rows = 16 * (1 + 48);
    const std::string real = testing_support::writePicture("real.png", 16, 16);
    const struct {
        const char* what;
        std::string bytes;
        std::string error; // after "Not loading \"PATH\": "; empty when it loads
    } cases[] = {
        {"rows as declared", rgbPngOfZeros(16, 16, rows), ""},
        {"rows short", rgbPngOfZeros(16, 16, rows - 1),
         "its PNG data cannot be decoded (libpng: Not enough image data)"},
        {"a byte more", rgbPngOfZeros(16, 16, rows + 1),
         "its PNG image data inflates to more than the rows its header declares"},
        // A hundred megabytes deflate to more than the decoder reads past the last row.
        {"a hundred megabytes", rgbPngOfZeros(16, 16, 100 << 20),
         "its PNG image data inflates to more than the rows its header declares"},
        {"cut in half",
         [&] {
             const std::string whole = testing_support::readFile(real);
             return whole.substr(0, whole.size() / 2);
         }(),
         "its PNG data ends inside the picture"},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own each: a refusal is said once per file and fault.
        const std::string path =
            testing_support::mediaPath("fitted-" + std::to_string(++file) + ".png");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        sf::Image image;
        ::testing::internal::CaptureStderr();
        const bool loaded = vorn::PictureFile::load(path, image);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.error.empty());
        EXPECT_EQ(errors, c.error.empty() ? "" : "Not loading \"" + path + "\": " + c.error + "\n");
        EXPECT_EQ(image.getSize(), c.error.empty() ? sf::Vector2u(16, 16) : sf::Vector2u());
    }
}

} // namespace
