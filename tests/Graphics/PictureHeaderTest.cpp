// The size a picture file declares, read from its header without decoding it, and the refusal of
// pictures too large to hold: crafted headers of every format read, real files written by SFML's
// encoders, and headers cut short or in no known format.
#include <Vorn/Graphics/PictureHeader.hpp>

#include "Support/MediaFiles.hpp"
#include "Support/PngBytes.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using vorn::PictureHeader;
using Outcome = PictureHeader::Outcome;

using testing_support::be16;
using testing_support::be32;
using testing_support::deflatedZeros;
using testing_support::le16;
using testing_support::le32;
using testing_support::pngHolding;
using testing_support::zeros;

// The depth of 8 and colour type of 6 stand for RGBA with 8 bits a channel. No image data is
// added, so these bytes serve checks that need nothing but the header.
std::string png(std::uint32_t width, std::uint32_t height) {
    return testing_support::pngHeader(width, height, 8, 6);
}
// A start marker, a filler segment and a frame header, with no image data after them. `frame` is
// the second byte of the frame's marker: 0xC0 for baseline, 0xC2 for progressive. The filler puts
// the frame 306 bytes in (2 + 2 + 302), so a reader finds the size only by stepping over the
// segment by its length, and a cut at 200 bytes ends inside the filler.
std::string jpeg(std::uint32_t width, std::uint32_t height, std::uint8_t frame = 0xC0) {
    // An Exif-like segment before the frame, as cameras write.
    const std::string app1 = "\xFF\xE1" + be16(2 + 300) + std::string(300, 'x');
    // JPEG segment lengths count their own two bytes: 17 is 2 for the length, 1 for the precision,
    // 2 for the height, 2 for the width, 1 for the component count and 9 for the components. The
    // height comes before the width here, the other way round from PNG.
    return "\xFF\xD8" + app1 + "\xFF" + std::string(1, char(frame)) + be16(17) + "\x08" +
           be16(height) + be16(width) + "\x03" + zeros(9);
}
// A file header of 14 bytes and an info header of 40, so the pixels begin at byte 54. A negative
// `height` marks rows stored from the top down. The file size field stays zero, so a size check on
// these bytes has to measure the stream itself.
std::string bmp(std::uint32_t width, std::int32_t height, std::uint32_t bits = 32) {
    // The cast keeps the two's complement bits of a negative height: -600 is written as
    // 0xFFFFFDA8, which a reader must take as signed to get 600 rows.
    return "BM" + le32(0) + zeros(4) + le32(54) + le32(40) + le32(width) +
           le32(static_cast<std::uint32_t>(height)) + le16(1) + le16(bits) + zeros(24);
}
// The 18-byte header of an uncompressed true-colour TGA with 32 bits a pixel. TGA has no signature
// at its start, so a reader can tell it only by whether its fields make sense. Each side is a
// 16-bit field, which makes 65535 the largest that can be declared.
std::string tga(std::uint32_t width, std::uint32_t height) {
    // The explicit length of 3 is needed because the literal begins with zero bytes, at which a
    // plain C string would end. The image type is byte 2 and the pixel depth byte 16; the tests
    // overwrite these two to get other kinds of file.
    return std::string("\0\0\x02", 3) + zeros(9) + le16(width) + le16(height) + "\x20\x08";
}

// `count` bytes, most of them zeros, deflated with Huffman codes alone: the zero byte has the
// shortest code and so the code of all zero bits.
std::string deflatedMostlyZeros(std::size_t count) {
    // The zeros must far outnumber every other value for their code to be the shortest. Of 700
    // bytes, 100 are set, and as i runs 0, 7, 14 the values go 1, 2, 3 and round again, so none of
    // them comes near the 600 zeros.
    std::string plain(count, '\0');
    for (std::size_t i = 0; i < count; i += 7)
        plain[i] = static_cast<char>(1 + i % 3);
    // The braces null the allocator fields, which zlib reads in deflateInit2 and takes as a
    // request for its own allocator.
    z_stream stream{};
    // Z_HUFFMAN_ONLY turns off the search for repeats. With it on, runs of zeros would become
    // length and distance codes, and the zero byte itself would be too rare to get the shortest
    // code. A positive MAX_WBITS gives the stream its zlib header and checksum, as PNG requires.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS, 8, Z_HUFFMAN_ONLY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string packed(compressBound(static_cast<uLong>(count)), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(count);
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    // All the input is in place, so one call with Z_FINISH has to end the stream. Any status but
    // Z_STREAM_END means the output did not fit; it is kept and checked after deflateEnd, so that
    // the stream's memory is released before the throw.
    const int status = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return packed;
}

// A Radiance header whose resolution line gives the rows first. Its length varies with the digits
// of the size: 51 bytes for 4096 x 4096 but 45 for 4 x 2, which is why the byte counts in the
// expected messages differ by more than the pixels do.
std::string hdr(std::uint32_t width, std::uint32_t height) {
    return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
           std::to_string(width) + "\n";
}

PictureHeader readBytes(const std::string& bytes) {
    std::istringstream in(bytes);
    return PictureHeader::read(in);
}

// Damaged and Unknown are kept apart: once the opening bytes identify a format, a bad or short
// header is Damaged and still names that format, while bytes that match nothing are Unknown with
// an empty name. In both cases the size must read 0 x 0. The PNG cut to 20 bytes keeps its width
// but loses its height, and no half-read size may come out.
TEST(PictureHeader, ReadsTheDeclaredSizeOfEveryFormat) {
    struct Case {
        const char* what;
        std::string bytes;
        Outcome outcome;
        const char* format;
        std::uint32_t width, height;
    };
    // clang-format off
    const Case cases[] = {
        {"PNG", png(640, 480), Outcome::Read, "PNG", 640, 480},
        {"PNG of 16000 x 16000", png(16000, 16000), Outcome::Read, "PNG", 16000, 16000},
        {"baseline JPEG after an Exif segment", jpeg(1024, 768), Outcome::Read, "JPEG", 1024, 768},
        {"progressive JPEG", jpeg(300, 200, 0xC2), Outcome::Read, "JPEG", 300, 200},
        {"BMP stored bottom row first", bmp(800, 600), Outcome::Read, "BMP", 800, 600},
        {"BMP stored top row first", bmp(800, -600), Outcome::Read, "BMP", 800, 600},
        {"BMP with a core header", "BM" + zeros(12) + le32(12) + le16(70) + le16(50) + zeros(4),
         Outcome::Read, "BMP", 70, 50},
        {"GIF", "GIF89a" + le16(320) + le16(200) + zeros(3), Outcome::Read, "GIF", 320, 200},
        {"PSD", "8BPS" + be16(1) + zeros(6) + be16(3) + be32(900) + be32(1200) + zeros(4),
         Outcome::Read, "PSD", 1200, 900},
        {"PIC", "\x53\x80\xF6\x34" + zeros(84) + "PICT" + be16(256) + be16(128) + zeros(8),
         Outcome::Read, "PIC", 256, 128},
        {"HDR", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1.0\n\n-Y 480 +X 640\n" + zeros(8),
         Outcome::Read, "HDR", 640, 480},
        {"TGA of 65535 x 65535", tga(65535, 65535), Outcome::Read, "TGA", 65535, 65535},
        {"PNG cut inside its size", png(640, 480).substr(0, 20), Outcome::Damaged, "PNG", 0, 0},
        {"PNG whose first chunk is not IHDR", std::string("\x89PNG\r\n\x1A\n", 8) + be32(13) +
         "IDAT" + zeros(17), Outcome::Damaged, "PNG", 0, 0},
        {"JPEG cut before its frame", jpeg(1024, 768).substr(0, 200), Outcome::Damaged, "JPEG", 0, 0},
        {"JPEG whose image data comes before a frame", std::string("\xFF\xD8\xFF\xDA", 4) +
         be16(8) + zeros(6), Outcome::Damaged, "JPEG", 0, 0},
        {"BMP with an unknown header size", "BM" + zeros(12) + le32(41) + zeros(16),
         Outcome::Damaged, "BMP", 0, 0},
        {"HDR without its size line", std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"),
         Outcome::Damaged, "HDR", 0, 0},
        {"text", std::string("This is not a picture at all, only some words."), Outcome::Unknown,
         "", 0, 0},
        {"empty file", std::string(), Outcome::Unknown, "", 0, 0},
        {"TGA-like bytes with a bad depth", tga(10, 10).substr(0, 16) + std::string("\x07\x00", 2),
         Outcome::Unknown, "", 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureHeader header = readBytes(c.bytes);
        EXPECT_EQ(header.outcome, c.outcome);
        EXPECT_EQ(header.format, c.format);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
    }
}

// The reader against what SFML's own encoders write.
TEST(PictureHeader, ReadsTheSizeOfFilesThatSfmlWrites) {
    for (const char* extension : {"png", "jpg", "bmp", "tga"}) {
        SCOPED_TRACE(extension);
        // The sides differ so that a reader that swaps width and height fails.
        const std::string path = testing_support::writePicture(std::string("written.") + extension,
                                                               37, 23, sf::Color(10, 200, 30));
        std::ifstream file(path, std::ios::binary);
        const PictureHeader header = PictureHeader::read(file);
        EXPECT_EQ(header.outcome, Outcome::Read);
        EXPECT_EQ(header.width, 37u);
        EXPECT_EQ(header.height, 23u);
        // A second stream is opened because the first has already been read from; the refusal
        // check has to start at the first byte.
        std::ifstream again(path, std::ios::binary);
        EXPECT_EQ(PictureHeader::refusal(again, 16384), "") << "its data fits its size";
    }
}

// What follows the header, against what the declared size needs: PNG image data inflated past
// the rows it declares, and uncompressed pixels that the file is too short to hold.
TEST(PictureHeader, RefusesDataThatDoesNotFitTheDeclaredSize) {
    const std::string rgb16 = "its PNG header declares 16 x 16 pixels, whose image data needs ";
    const std::string more = " bytes, but the data inflates to more";
    // 16 rows of a filter byte and 16 pixels of 3 bytes; interlaced, the seven passes' rows of
    // 2, 2, 4, 4, 8, 8 and 16 pixels, 2, 2, 2, 4, 4, 8 and 8 of them.
    constexpr std::size_t rgbRows = 16 * (1 + 48);
    // Each factor is rows times bytes a row, a row of w pixels taking 1 + 3w bytes: 7, 13, 25 and
    // 49 for 2, 4, 8 and 16 pixels. The sum is 798, or 14 more than the 784 of the plain layout,
    // because the passes have 30 rows and so 30 filter bytes in place of 16.
    constexpr std::size_t rgbPasses = 2 * 7 + 2 * 7 + 2 * 13 + 4 * 13 + 4 * 25 + 8 * 25 + 8 * 49;
    // Type 10 is run-length encoded true colour. At its shortest, 4096 x 4096 pixels make 131072
    // runs of 128, each a count byte and a 4-byte pixel: 655360 bytes, and 18 for the header.
    const std::string rle = [] {
        std::string header = tga(4096, 4096);
        header[2] = 10;
        return header;
    }();
    // Byte 30 is the compression field, 16 bytes into the info header that starts at byte 14. Any
    // value but zero means the pixel bytes can't be worked out from the size, so a bare header is
    // let through here though the uncompressed one is refused.
    const std::string bmpRle = [] {
        std::string header = bmp(4096, 4096);
        header[30] = 1;
        return header;
    }();
    // An empty `refusal` means that the picture is admitted.
    struct Case {
        const char* what;
        std::string bytes;
        std::string refusal;
    };
    // Most limits are tested in pairs, the exact size and one byte off it, so a count wrong by one
    // fails. PNG data is refused for too much and not for too little: three 16-bit RGBA rows need
    // 3 * (1 + 3 * 8) = 75 bytes, and 76 are refused. Uncompressed files are refused when too
    // short: 3 x 2 BMP pixels need 54 + 2 * 12 = 78. The stream cut to 60 bytes would inflate to
    // just 700 when whole, under the 784 needed, so it passes that mark only through the zeros
    // read after the cut.
    const Case cases[] = {
        {"rows as declared", pngHolding(16, 16, 8, 2, false, deflatedZeros(rgbRows)), ""},
        {"a byte more", pngHolding(16, 16, 8, 2, false, deflatedZeros(rgbRows + 1)),
         rgb16 + std::to_string(rgbRows) + more},
        {"interlaced rows as declared", pngHolding(16, 16, 8, 2, true, deflatedZeros(rgbPasses)),
         ""},
        {"interlaced, a byte more", pngHolding(16, 16, 8, 2, true, deflatedZeros(rgbPasses + 1)),
         rgb16 + std::to_string(rgbPasses) + more},
        // Rows of 13 one-bit pixels take two bytes each.
        {"one bit a pixel", pngHolding(13, 2, 1, 0, false, deflatedZeros(6)), ""},
        {"one bit a pixel, a byte more", pngHolding(13, 2, 1, 0, false, deflatedZeros(7)),
         "its PNG header declares 13 x 2 pixels, whose image data needs 6" + more},
        {"sixteen-bit RGBA, a byte more", pngHolding(3, 3, 16, 6, false, deflatedZeros(76)),
         "its PNG header declares 3 x 3 pixels, whose image data needs 75" + more},
        {"a byte more over three IDAT chunks",
         pngHolding(16, 16, 8, 2, false, deflatedZeros(rgbRows + 1), 3),
         rgb16 + std::to_string(rgbRows) + more},
        {"eight megabytes in a 16 x 16 picture",
         pngHolding(16, 16, 8, 2, false, deflatedZeros(8 << 20)),
         rgb16 + std::to_string(rgbRows) + more},
        {"data cut short, left to the decoder",
         pngHolding(16, 16, 8, 2, false, deflatedZeros(rgbRows).substr(0, 6), 1, false), ""},
        // The decoder reads zeros past the end of the data, and here zeros are zero bytes.
        {"data that stops before its end, going on as zeros",
         pngHolding(16, 16, 8, 2, false, deflatedMostlyZeros(700).substr(0, 60)),
         rgb16 + std::to_string(rgbRows) + more},
        {"no zlib header", pngHolding(16, 16, 8, 2, false, "\x78\x00" + deflatedZeros(10)),
         "its PNG image data does not begin as a zlib stream does"},
        {"a block of the reserved type", pngHolding(16, 16, 8, 2, false, "\x78\x9C\xFF\xFF"),
         "its PNG image data is damaged (invalid block type)"},
        {"a bit depth PNG does not allow", pngHolding(16, 16, 4, 2, false, deflatedZeros(10)),
         "its PNG header declares colour type 2 at bit depth 4, which PNG does not allow"},
        {"BMP header alone", bmp(4096, 4096),
         "its BMP header declares 4096 x 4096 pixels, which need 67108918 bytes, but the file "
         "holds 54"},
        // Rows of three 24-bit pixels are padded from 9 bytes to 12.
        {"BMP rows padded", bmp(3, 2, 24) + zeros(24), ""},
        {"BMP a byte short", bmp(3, 2, 24) + zeros(23),
         "its BMP header declares 3 x 2 pixels, which need 78 bytes, but the file holds 77"},
        {"BMP run-length encoded, left to the decoder", bmpRle, ""},
        {"TGA header alone", tga(4096, 4096),
         "its TGA header declares 4096 x 4096 pixels, which need 67108882 bytes, but the file "
         "holds 18"},
        {"TGA pixels as declared", tga(2, 2) + zeros(16), ""},
        // Each run of up to 128 pixels takes a byte and a pixel at the least.
        {"TGA run-length encoded, header alone", rle,
         "its TGA header declares 4096 x 4096 pixels, which need 655378 bytes, but the file "
         "holds 18"},
        // A header of 51 bytes, and rows of four bytes and a run of two bytes for every 127
        // pixels of each channel: 33 runs of each of four.
        {"HDR header alone", hdr(4096, 4096),
         "its HDR header declares 4096 x 4096 pixels, which need 1097779 bytes, but the file "
         "holds 51"},
        // Narrower than 8 pixels, rows are flat: four bytes a pixel.
        {"HDR flat rows as declared", hdr(4, 2) + zeros(32), ""},
        {"HDR flat rows a byte short", hdr(4, 2) + zeros(31),
         "its HDR header declares 4 x 2 pixels, which need 77 bytes, but the file holds 76"},
        {"HDR run-length row at its shortest", hdr(8, 1) + zeros(12), ""},
        {"HDR run-length row a byte short", hdr(8, 1) + zeros(11),
         "its HDR header declares 8 x 1 pixels, which need 57 bytes, but the file holds 56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.bytes);
        // With 16384 a side allowed, 4096 x 4096 passes both size limits, being exactly the most
        // pixels a picture may have, so these cases get as far as the check of the data.
        EXPECT_EQ(PictureHeader::refusal(in, 16384), c.refusal);
    }
}

// The side is checked before the pixel count: 16000 x 16000 is refused for its side when the card
// holds 8192, and for its 256000000 pixels when it holds 16384. Both limits are inclusive. A side
// of 16384 passes at 16384, and 4096 x 4096 passes where one more column, 4096 pixels over, does
// not.
TEST(PictureHeader, RefusesWhatATextureOrTheLimitCannotHold) {
    struct Case {
        std::string bytes;
        std::uint32_t maxSide;
        std::string refusal;
    };
    const Case cases[] = {
        {png(4096, 4096), 8192, ""},
        {png(16384, 1), 16384, ""},
        {png(16000, 16000), 8192,
         "its PNG header declares 16000 x 16000 pixels, more than the 8192 a side that the "
         "graphics card holds"},
        {png(16000, 16000), 16384,
         "its PNG header declares 16000 x 16000 pixels, more than the 16777216 (4096 x 4096) "
         "that a picture may have"},
        {png(4097, 4096), 16384,
         "its PNG header declares 4097 x 4096 pixels, more than the 16777216 (4096 x 4096) that "
         "a picture may have"},
        {png(100, 9000), 8192,
         "its PNG header declares 100 x 9000 pixels, more than the 8192 a side that the graphics "
         "card holds"},
        {tga(65535, 65535), 16384,
         "its TGA header declares 65535 x 65535 pixels, more than the 16384 a side that the "
         "graphics card holds"},
        {png(1, 1).substr(0, 12), 16384, "its PNG header is cut short or damaged"},
        {"GIF89a", 16384, "its GIF header is cut short or damaged"},
        {"garbage", 16384,
         "it is not a picture in a format the engine reads (PNG, JPEG, BMP, GIF, PSD, PIC, HDR "
         "or TGA)"},
    };
    for (const Case& c : cases) {
        // This overload judges a header already read and takes no stream, so it can't look at the
        // data; the bare PNG headers pass here for that reason.
        EXPECT_EQ(readBytes(c.bytes).refusal(c.maxSide), c.refusal);
    }
}

TEST(PictureHeader, AdmitsSaysWhyOnOneLine) {
    const std::string huge = testing_support::mediaPath("huge.png");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // admits opens the file. At 16000 x 16000 the picture is over the pixel limit, so it is
    // refused whatever side the graphics card holds.
    std::ofstream(huge, std::ios::binary) << png(16000, 16000);
    const std::string fine = testing_support::writePicture("fine.png", 8, 8);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PictureHeader::admits(huge));
    EXPECT_TRUE(PictureHeader::admits(fine));
    EXPECT_TRUE(PictureHeader::admits(testing_support::mediaPath("not-there.png")))
        << "a missing file is left for the decoder to report";
    const std::string errors = ::testing::internal::GetCapturedStderr();

    // The comparison stops at "pixels" because the words after it depend on the card: either its
    // largest side or the pixel limit may be the reason given. A position of 0 also shows that
    // nothing was printed before the refusal.
    EXPECT_EQ(
        errors.find("Not loading \"" + huge + "\": its PNG header declares 16000 x 16000 pixels"),
        0u)
        << errors;
    // The first line break must be the last character, so the picture that loads and the missing
    // file have added no line of their own.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
}

} // namespace
