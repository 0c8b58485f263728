#include <Vorn/Graphics/PictureBody.hpp>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace vorn {

namespace {

// Bytes read from the stream, and inflated, at a time.
constexpr std::size_t window = 1 << 16;

class Reader {
public:
    explicit Reader(std::istream& in) : in_(in) {}

    // Reads `count` bytes into `out`; false when the stream ends first.
    bool read(char* out, std::size_t count) {
        in_.read(out, static_cast<std::streamsize>(count));
        return in_.gcount() == static_cast<std::streamsize>(count);
    }
    bool skip(std::uint64_t count) {
        in_.ignore(static_cast<std::streamsize>(count));
        return static_cast<std::uint64_t>(in_.gcount()) == count;
    }
    // The bytes from the stream's position at `from` to its end.
    std::uint64_t remainingFrom(std::istream::pos_type from) {
        in_.clear();
        in_.seekg(0, std::ios::end);
        const std::istream::pos_type end = in_.tellg();
        if (end == std::istream::pos_type(-1) || end < from)
            return 0;
        return static_cast<std::uint64_t>(end - from);
    }

private:
    std::istream& in_;
};

std::uint32_t be32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}
std::uint32_t le16(const unsigned char* bytes) { return bytes[0] | std::uint32_t{bytes[1]} << 8; }
std::uint32_t le32(const unsigned char* bytes) { return le16(bytes) | le16(bytes + 2) << 16; }

// The bytes of one row of `width` pixels of `bits` each, packed as PNG packs them.
std::uint64_t rowBytes(std::uint64_t width, std::uint64_t bits) { return (width * bits + 7) / 8; }

// The image data that a PNG of this size and layout needs once inflated: every row of every pass
// with its filter byte.
std::uint64_t pngDataBytes(std::uint32_t width, std::uint32_t height, std::uint64_t bits,
                           bool interlaced) {
    if (!interlaced)
        return height * (1 + rowBytes(width, bits));
    struct Pass {
        std::uint32_t x, y, dx, dy;
    };
    static constexpr std::array<Pass, 7> adam7{{
        {0, 0, 8, 8},
        {4, 0, 8, 8},
        {0, 4, 4, 8},
        {2, 0, 4, 4},
        {0, 2, 2, 4},
        {1, 0, 2, 2},
        {0, 1, 1, 2},
    }};
    std::uint64_t total = 0;
    for (const Pass& pass : adam7) {
        const std::uint64_t columns = width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0;
        const std::uint64_t rows = height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0;
        if (columns != 0 && rows != 0)
            total += rows * (1 + rowBytes(columns, bits));
    }
    return total;
}

// The bits of one pixel for a PNG colour type and bit depth; 0 for a pair PNG does not allow.
std::uint64_t pngPixelBits(std::uint32_t colourType, std::uint32_t depth) {
    const auto oneOf = [depth](std::initializer_list<std::uint32_t> allowed) {
        return std::find(allowed.begin(), allowed.end(), depth) != allowed.end();
    };
    switch (colourType) {
    case 0:
        return oneOf({1, 2, 4, 8, 16}) ? depth : 0;
    case 3:
        return oneOf({1, 2, 4, 8}) ? depth : 0;
    case 2:
        return oneOf({8, 16}) ? 3 * depth : 0;
    case 4:
        return oneOf({8, 16}) ? 2 * depth : 0;
    case 6:
        return oneOf({8, 16}) ? 4 * depth : 0;
    default:
        return 0;
    }
}

// Inflates the image data of every IDAT chunk up to IEND, as the decoder joins them, into a
// window that is written over and over, counting what comes out.
class PngInflation {
public:
    PngInflation() {
        // Raw deflate: the two-byte zlib header is checked here, and the checksum after the
        // data is not, as the decoder does not check it.
        ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
    }
    PngInflation(const PngInflation&) = delete;
    PngInflation& operator=(const PngInflation&) = delete;
    ~PngInflation() {
        if (ok_)
            inflateEnd(&stream_);
    }

    // Feeds image data; false once the data is damaged.
    bool feed(const unsigned char* data, std::size_t size) {
        for (; header_.size() < 2 && size > 0; ++data, --size) {
            header_.push_back(static_cast<char>(*data));
            if (header_.size() == 2 && !headerValid())
                return fail("its PNG image data does not begin as a zlib stream does");
        }
        stream_.next_in = const_cast<unsigned char*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        while (!ended_ && stream_.avail_in > 0) {
            stream_.next_out = out_.data();
            stream_.avail_out = static_cast<uInt>(out_.size());
            const int status = inflate(&stream_, Z_NO_FLUSH);
            inflated_ += out_.size() - stream_.avail_out;
            if (status == Z_STREAM_END)
                ended_ = true;
            else if (status == Z_BUF_ERROR)
                // No progress is possible: the rest of the data comes with the next chunk.
                break;
            else if (status != Z_OK)
                return fail(std::string("its PNG image data is damaged (") +
                            (stream_.msg ? stream_.msg : "zlib error " + std::to_string(status)) +
                            ")");
            if (inflated_ > limit_)
                return false;
        }
        return true;
    }

    // The decoder reads zeros past the end of the image data, so data that stops before its
    // last block goes on as zeros do: fed here until the stream ends, is damaged or inflates
    // past the limit. Zeros make output or an error soon, as a deflate stream is built, but a
    // stream that takes more zeros than could make the limit's worth is called damaged.
    bool finishWithZeros() {
        static const std::array<unsigned char, window> zeros{};
        for (std::uint64_t fed = 0; !ended_; fed += zeros.size()) {
            if (fed > 2 * limit_ + 2 * zeros.size())
                return fail("its PNG image data is damaged (it never ends)");
            if (!feed(zeros.data(), zeros.size()))
                return false;
        }
        return true;
    }

    void setLimit(std::uint64_t limit) { limit_ = limit; }
    std::uint64_t inflated() const { return inflated_; }
    bool ended() const { return ended_; }
    bool started() const { return ok_; }
    const std::string& damage() const { return damage_; }

private:
    bool headerValid() const {
        const auto cmf = static_cast<unsigned char>(header_[0]);
        const auto flg = static_cast<unsigned char>(header_[1]);
        return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 &&
               (flg & 0x20) == 0;
    }
    bool fail(std::string why) {
        damage_ = std::move(why);
        return false;
    }

    z_stream stream_{};
    bool ok_ = false;
    bool ended_ = false;
    std::string header_;
    std::array<unsigned char, window> out_{};
    std::uint64_t inflated_ = 0;
    std::uint64_t limit_ = 0;
    std::string damage_;
};

std::string declared(const PictureHeader& header) {
    return "its " + header.format + " header declares " + std::to_string(header.width) + " x " +
           std::to_string(header.height) + " pixels";
}

std::string pngRefusal(std::istream& in, const PictureHeader& header) {
    Reader reader(in);
    std::array<unsigned char, 8 + 8 + 13> head{};
    if (!reader.read(reinterpret_cast<char*>(head.data()), head.size()))
        return {};
    const std::uint32_t depth = head[24];
    const std::uint32_t colourType = head[25];
    const bool interlaced = head[28] == 1;
    const std::uint64_t bits = pngPixelBits(colourType, depth);
    if (bits == 0)
        return "its PNG header declares colour type " + std::to_string(colourType) +
               " at bit depth " + std::to_string(depth) + ", which PNG does not allow";
    const std::uint64_t needed = pngDataBytes(header.width, header.height, bits, interlaced);

    PngInflation inflation;
    if (!inflation.started())
        return {};
    inflation.setLimit(needed);
    const auto verdict = [&](bool fed) -> std::string {
        if (fed && !inflation.ended())
            fed = inflation.finishWithZeros();
        if (fed)
            return {};
        if (!inflation.damage().empty())
            return inflation.damage();
        return declared(header) + ", whose image data needs " + std::to_string(needed) +
               " bytes, but the data inflates to more";
    };
    // Past IHDR's data and CRC.
    if (!reader.skip(4))
        return verdict(true);
    std::array<unsigned char, window> data{};
    for (;;) {
        std::array<unsigned char, 8> chunk{};
        if (!reader.read(reinterpret_cast<char*>(chunk.data()), chunk.size()))
            return verdict(true);
        const std::uint32_t length = be32(chunk.data());
        const std::string_view type(reinterpret_cast<const char*>(chunk.data() + 4), 4);
        if (type == "IEND")
            return verdict(true);
        if (type != "IDAT") {
            if (!reader.skip(std::uint64_t{length} + 4))
                return verdict(true);
            continue;
        }
        for (std::uint64_t left = length; left > 0;) {
            const std::size_t part =
                static_cast<std::size_t>(std::min<std::uint64_t>(left, window));
            const bool whole = reader.read(reinterpret_cast<char*>(data.data()), part);
            const std::size_t got = whole ? part : static_cast<std::size_t>(in.gcount());
            if (!inflation.feed(data.data(), got))
                return verdict(false);
            if (inflation.ended())
                return {};
            if (!whole)
                return verdict(true);
            left -= part;
        }
        if (!reader.skip(4))
            return verdict(true);
    }
}

std::string shortOf(const PictureHeader& header, std::uint64_t needed, std::uint64_t has) {
    return declared(header) + ", which need " + std::to_string(needed) +
           " bytes, but the file holds " + std::to_string(has);
}

// An uncompressed BMP holds its rows, each padded to four bytes, after the headers and at
// the offset the file header gives.
std::string bmpRefusal(std::istream& in, const PictureHeader& header) {
    const std::istream::pos_type start = in.tellg();
    Reader reader(in);
    std::array<unsigned char, 14 + 20> head{};
    if (!reader.read(reinterpret_cast<char*>(head.data()), 14 + 4))
        return {};
    const std::uint32_t offset = le32(head.data() + 10);
    const std::uint32_t info = le32(head.data() + 14);
    std::uint32_t bits = 0;
    if (info == 12) {
        if (!reader.read(reinterpret_cast<char*>(head.data() + 18), 8))
            return {};
        bits = le16(head.data() + 24);
    } else {
        if (!reader.read(reinterpret_cast<char*>(head.data() + 18), 16))
            return {};
        bits = le16(head.data() + 28);
        const std::uint32_t compression = le32(head.data() + 30);
        // 0 stores the pixels as they are, 3 as they are under bit masks; the decoder takes no
        // other.
        if (compression != 0 && compression != 3)
            return {};
    }
    const std::uint64_t pixelsAt = std::max<std::uint64_t>(offset, 14 + std::uint64_t{info});
    const std::uint64_t row = (std::uint64_t{header.width} * bits + 31) / 32 * 4;
    const std::uint64_t needed = pixelsAt + row * header.height;
    const std::uint64_t has = reader.remainingFrom(start);
    return has < needed ? shortOf(header, needed, has) : std::string();
}

// A TGA holds its pixels after its header, its ID and its colour map; run-length encoded, each
// packet of up to 128 pixels takes a byte and a pixel at the least.
std::string tgaRefusal(std::istream& in, const PictureHeader& header) {
    const std::istream::pos_type start = in.tellg();
    Reader reader(in);
    std::array<unsigned char, 18> head{};
    if (!reader.read(reinterpret_cast<char*>(head.data()), head.size()))
        return {};
    const std::uint64_t idLength = head[0];
    const std::uint64_t mapEntries = head[1] == 1 ? le16(head.data() + 5) : 0;
    const std::uint64_t mapBytes = mapEntries * ((head[7] + 7) / 8);
    const std::uint64_t pixelBytes = (head[16] + 7) / 8;
    const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
    const bool runLength = head[2] >= 9;
    const std::uint64_t data =
        runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    const std::uint64_t needed = head.size() + idLength + mapBytes + data;
    const std::uint64_t has = reader.remainingFrom(start);
    return has < needed ? shortOf(header, needed, has) : std::string();
}

// A Radiance picture holds its rows after the line that gives its size. The decoder allocates
// the whole picture in floating point, four times the size of its pixels, before it reads a row,
// and reads a file that ends early as rows of zeros. A row is flat, at four bytes a pixel, or,
// where the decoder takes run-length rows (8 to 32767 pixels wide), four bytes and then each of
// the four channels in runs of up to 127 pixels, each run two bytes at the least.
std::string hdrRefusal(std::istream& in, const PictureHeader& header) {
    const std::istream::pos_type start = in.tellg();
    // The size line is the first line after the first empty one.
    std::uint64_t offset = 0;
    std::uint64_t sizeLineEnd = 0;
    bool blankSeen = false;
    int previous = 0;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get(), ++offset) {
        if (c == '\n' && blankSeen) {
            sizeLineEnd = offset;
            break;
        }
        blankSeen = blankSeen || (c == '\n' && previous == '\n');
        previous = c;
    }
    if (sizeLineEnd == 0)
        return {};
    const std::uint64_t width = header.width;
    const bool runLength = width >= 8 && width < 32768;
    const std::uint64_t row = runLength ? 4 + 4 * 2 * ((width + 126) / 127) : 4 * width;
    const std::uint64_t needed = sizeLineEnd + 1 + row * header.height;
    const std::uint64_t has = Reader(in).remainingFrom(start);
    return has < needed ? shortOf(header, needed, has) : std::string();
}

} // namespace

std::string PictureBody::refusal(std::istream& in, const PictureHeader& header) {
    if (header.outcome != PictureHeader::Outcome::Read)
        return {};
    if (header.format == "PNG")
        return pngRefusal(in, header);
    if (header.format == "BMP")
        return bmpRefusal(in, header);
    if (header.format == "TGA")
        return tgaRefusal(in, header);
    if (header.format == "HDR")
        return hdrRefusal(in, header);
    return {};
}

} // namespace vorn
