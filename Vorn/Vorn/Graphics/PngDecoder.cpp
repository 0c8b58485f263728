#include <Vorn/Graphics/PngDecoder.hpp>

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

namespace {

// What may be read from the last row on, beyond the bytes that the last row itself may need and
// the piece of image data libpng reads at a time: in a well-made file the end of the image data and
// the chunks after it. A deflate stream that runs on past the rows is inflated by libpng to its
// end once the last row is read, so it is cut off here, before it could take a second.
constexpr std::uint64_t afterRowsAllowance = 16 * 1024;
constexpr std::uint64_t libpngReadPiece = 8 * 1024;

// What the callbacks share: the stream, where the reading is, and why it failed.
struct Reading {
    std::istream* in = nullptr;
    bool afterRows = false;
    std::uint64_t readAfterRows = 0;
    std::uint64_t afterRowsLimit = 0;
    bool tooMuchData = false;
    std::string why;
};

// Ends the decoding from a callback or the reading's own frame; nothing with a destructor may be
// alive between here and the setjmp, so the reason comes as plain characters.
[[noreturn]] void fail(png_structp png, Reading& reading, const char* why) {
    if (reading.why.empty())
        reading.why = why;
    png_longjmp(png, 1);
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* reading = static_cast<Reading*>(png_get_error_ptr(png));
    if (reading->why.empty())
        reading->why = std::string("its PNG data cannot be decoded (libpng: ") + message + ")";
    png_longjmp(png, 1);
}

// Warnings are dropped, as SFML's decoder prints none, but for the one that says the image data
// inflated to more than the rows.
void onWarning(png_structp png, png_const_charp message) {
    if (std::string_view(message).find("Too much image data") != std::string_view::npos)
        static_cast<Reading*>(png_get_error_ptr(png))->tooMuchData = true;
}

void readFromStream(png_structp png, png_bytep data, std::size_t length) {
    auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
    if (reading->afterRows) {
        reading->readAfterRows += length;
        if (reading->readAfterRows > reading->afterRowsLimit)
            fail(png, *reading,
                 "its PNG image data inflates to more than the rows its header declares");
    }
    reading->in->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
    if (reading->in->gcount() != static_cast<std::streamsize>(length))
        fail(png, *reading, "its PNG data ends inside the picture");
}

class ReadStruct {
public:
    explicit ReadStruct(Reading& reading)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, onError, onWarning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    ~ReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }

    bool made() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// The steps that may end in libpng's longjmp, in a frame of their own that holds nothing with a
// destructor: the jump leaves it without running any. `pixels` and `rows` live in the caller.
bool readPixels(const ReadStruct& read, Reading& reading, std::uint32_t maxSide,
                std::vector<png_byte>& pixels, std::vector<png_bytep>& rows, png_uint_32& width,
                png_uint_32& height) {
    png_structp png = read.png();
    png_infop info = read.info();
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &reading, readFromStream);
    png_set_user_limits(png, maxSide, maxSide);
    // As SFML's decoder does, checksums are not held against the data.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const png_byte colourType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4)
        fail(png, reading, "its PNG pixels do not come out as 8-bit RGBA");
    pixels.resize(std::size_t{width} * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + std::size_t{y} * width * 4;
    // libpng inflates what is left of the image data as it reads the last row, so what is read
    // is counted from there on.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            if (pass == passes - 1 && y == height - 1) {
                reading.afterRows = true;
                reading.afterRowsLimit =
                    afterRowsAllowance + libpngReadPiece + 2 * (png_get_rowbytes(png, info) + 1);
            }
            png_read_row(png, rows[y], nullptr);
        }
    }
    png_read_end(png, nullptr);
    if (reading.tooMuchData)
        fail(png, reading, "its PNG image data inflates to more than the rows its header declares");
    return true;
}

} // namespace

std::string PngDecoder::decode(std::istream& in, sf::Image& image, std::uint32_t maxSide) {
    Reading reading;
    reading.in = &in;
    const ReadStruct read(reading);
    if (!read.made())
        return "its PNG data cannot be decoded (libpng could not start)";
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!readPixels(read, reading, maxSide, pixels, rows, width, height))
        return reading.why.empty() ? "its PNG data cannot be decoded" : reading.why;
    image.create(width, height, pixels.data());
    return {};
}

} // namespace vorn
