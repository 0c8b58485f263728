/*
 * Works out a picture's format and declared size from its first bytes, without decoding pixels,
 * and words the reason when a picture is refused. read takes a short prefix, matches signatures
 * and picks the size from fixed places, while JPEG and HDR read on from the stream. The refusal
 * overload that takes a stream judges the header first, then goes back to where the stream began
 * and hands over to PictureBody. An empty reason means that the picture passes, and admits turns
 * that into a yes or no for a path.
 */
#include <Vorn/Graphics/PictureHeader.hpp>

#include <Vorn/Graphics/PictureBody.hpp>

#include <SFML/Graphics/Texture.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>
#include <utility>

namespace vorn {

namespace {

// The first bytes of a file, as many as every fixed-place header field needs (PIC's size ends at
// byte 96); JPEG and HDR headers run on and are read further from the stream.
constexpr std::size_t prefixLength = 96;
// No HDR header line nor header is longer in any file the decoder takes.
constexpr std::size_t hdrHeaderLimit = 8192;

// The number readers below do not check bounds, so a caller first asks has() for the end of the
// field: 26 bytes for an le32 at 22.
class Bytes {
public:
    explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t size() const { return bytes_.size(); }
    bool has(std::size_t count) const { return bytes_.size() >= count; }
    bool startsWith(std::string_view text) const {
        // substr stops at the end of short input, so a file shorter than the signature compares
        // unequal instead of throwing.
        return std::string_view(bytes_).substr(0, text.size()) == text;
    }
    bool holdsAt(std::size_t at, std::string_view text) const {
        return has(at + text.size()) && std::string_view(bytes_).substr(at, text.size()) == text;
    }
    // Without the cast, bytes from 0x80 up would widen as negative numbers where char is signed,
    // and spoil the shifts built on this.
    std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    std::uint32_t be16(std::size_t at) const { return byte(at) << 8 | byte(at + 1); }
    std::uint32_t be32(std::size_t at) const { return be16(at) << 16 | be16(at + 2); }
    std::uint32_t le16(std::size_t at) const { return byte(at) | byte(at + 1) << 8; }
    std::uint32_t le32(std::size_t at) const { return le16(at) | le16(at + 2) << 16; }

private:
    std::string bytes_;
};

PictureHeader sized(std::string format, std::uint32_t width, std::uint32_t height) {
    PictureHeader header;
    header.outcome = PictureHeader::Outcome::Read;
    header.format = std::move(format);
    header.width = width;
    header.height = height;
    return header;
}

PictureHeader damaged(std::string format) {
    PictureHeader header;
    header.outcome = PictureHeader::Outcome::Damaged;
    header.format = std::move(format);
    return header;
}

// A JPEG's size is in its start-of-frame segment, after any number of others (Exif, colour
// profiles, tables), each of which is skipped by its length.
PictureHeader readJpeg(std::istream& in) {
    const auto next = [&in](std::uint32_t& value) {
        // At the end of the stream the value is only the converted eof, so it may be used only
        // when the result is true.
        const int c = in.get();
        value = static_cast<std::uint32_t>(c);
        return c != std::char_traits<char>::eof();
    };
    const auto next16 = [&next](std::uint32_t& value) {
        std::uint32_t high = 0;
        std::uint32_t low = 0;
        if (!next(high) || !next(low))
            return false;
        value = high << 8 | low;
        return true;
    };
    // Each turn takes one marker with its segment and leaves the stream at the start of the next
    // marker.
    for (;;) {
        std::uint32_t marker = 0;
        if (!next(marker) || marker != 0xFF)
            return damaged("JPEG");
        // Several 0xFF fill bytes may stand before a marker's code, so the first byte that differs
        // is the code.
        while (marker == 0xFF)
            if (!next(marker))
                return damaged("JPEG");
        // Markers that stand alone, without a length.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        // The image data or its end before any frame: there is no size to read.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return damaged("JPEG");
        // The length counts its own two bytes. Anything below 2 is refused, as length - 2 would
        // otherwise wrap round to a huge skip.
        std::uint32_t length = 0;
        if (!next16(length) || length < 2)
            return damaged("JPEG");
        // C4, C8 and CC lie among the frame codes but hold Huffman tables, a reserved code and
        // arithmetic coding settings, so they carry no size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            std::uint32_t precision = 0;
            std::uint32_t height = 0;
            std::uint32_t width = 0;
            if (!next(precision) || !next16(height) || !next16(width))
                return damaged("JPEG");
            return sized("JPEG", width, height);
        }
        in.ignore(length - 2);
        // ignore stops at the end of the stream without throwing by default, so the count shows
        // whether the whole segment was there.
        if (in.gcount() != static_cast<std::streamsize>(length - 2))
            return damaged("JPEG");
    }
}

// Radiance HDR: text lines up to an empty one, then "-Y height +X width". The stream stands
// after the bytes already in `text`.
PictureHeader readHdr(const Bytes& head, std::istream& in, std::string text) {
    std::size_t taken = head.size();
    while (taken < hdrHeaderLimit) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            break;
        text.push_back(static_cast<char>(c));
        ++taken;
        // Two line feeds in a row end the header lines. Reading goes on until the size line after
        // them is complete too, or until the limit or the end of the stream.
        const std::size_t blank = text.find("\n\n");
        if (blank != std::string::npos && text.find('\n', blank + 2) != std::string::npos)
            break;
    }
    const std::size_t blank = text.find("\n\n");
    if (blank == std::string::npos)
        return damaged("HDR");
    const std::size_t start = blank + 2;
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
        return damaged("HDR");
    const std::string line = text.substr(start, end - start);
    unsigned long height = 0;
    unsigned long width = 0;
    char y[3] = {};
    char x[3] = {};
    int consumed = 0;
    // %n is not counted in the result, so four means that every field was read. The line "-Y 480
    // +X 640" consumes all its 13 characters and gives 640 x 480; trailing text or another
    // orientation is refused. %2s leaves room for the terminating null in the three-character
    // arrays.
    if (std::sscanf(line.c_str(), "%2s %lu %2s %lu%n", y, &height, x, &width, &consumed) != 4 ||
        std::string(y) != "-Y" || std::string(x) != "+X" ||
        static_cast<std::size_t>(consumed) != line.size() || height > UINT32_MAX ||
        width > UINT32_MAX)
        return damaged("HDR");
    return sized("HDR", static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

// TGA has no signature: the decoder takes a file whose first fields hold values a TGA's may.
bool looksLikeTga(const Bytes& head) {
    if (!head.has(18))
        return false;
    const std::uint32_t colourMap = head.byte(1);
    const std::uint32_t type = head.byte(2);
    const std::uint32_t depth = head.byte(16);
    const auto validDepth = [](std::uint32_t bits) {
        return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    };
    if (colourMap > 1)
        return false;
    if (colourMap == 1) {
        // Types 1 and 9 are the colour-mapped ones: byte 7 gives the bits of a map entry, and the
        // pixel depth is that of an index, hence 8 or 16.
        if ((type != 1 && type != 9) || !validDepth(head.byte(7)) || (depth != 8 && depth != 16))
            return false;
    } else if (type != 2 && type != 3 && type != 10 && type != 11) {
        return false;
    }
    return head.le16(12) >= 1 && head.le16(14) >= 1 && validDepth(depth);
}

} // namespace

PictureHeader PictureHeader::read(std::istream& in) {
    const std::istream::pos_type start = in.tellg();
    std::string prefix(prefixLength, '\0');
    in.read(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    // A file shorter than the prefix makes the read fail, so the prefix shrinks to what arrived
    // and the state is cleared for further reading.
    prefix.resize(static_cast<std::size_t>(in.gcount()));
    in.clear();
    const Bytes head(prefix);

    if (head.startsWith("\xFF\xD8\xFF")) {
        // The segments are read from the end of the start-of-image marker.
        in.seekg(start + std::streamoff(2));
        return readJpeg(in);
    }
    if (head.startsWith("\x89PNG\r\n\x1A\n")) {
        // The signature takes 8 bytes and the chunk's length and type 8 more, so the width lies at
        // 16 and the height ends at 24.
        if (!head.has(24) || !head.holdsAt(12, "IHDR"))
            return damaged("PNG");
        return sized("PNG", head.be32(16), head.be32(20));
    }
    if (head.startsWith("BM")) {
        if (!head.has(18))
            return damaged("BMP");
        const std::uint32_t info = head.le32(14);
        // The 12-byte info header stores its sizes in 16 bits, the longer ones in 32.
        if (info == 12)
            return head.has(22) ? sized("BMP", head.le16(18), head.le16(20)) : damaged("BMP");
        if (info != 40 && info != 56 && info != 108 && info != 124)
            return damaged("BMP");
        if (!head.has(26))
            return damaged("BMP");
        // A negative height stands for rows stored top first.
        const auto height = static_cast<std::int32_t>(head.le32(22));
        // Subtracting from 0U negates without signed overflow: -480, stored as 0xFFFFFE20, gives
        // 480, and the lowest value gives 2147483648.
        return sized("BMP", head.le32(18),
                     height < 0 ? 0U - static_cast<std::uint32_t>(height)
                                : static_cast<std::uint32_t>(height));
    }
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return head.has(10) ? sized("GIF", head.le16(6), head.le16(8)) : damaged("GIF");
    if (head.startsWith("8BPS")) {
        if (!head.has(22) || head.be16(4) != 1)
            return damaged("PSD");
        // PSD stores the height, at 14, before the width, at 18.
        return sized("PSD", head.be32(18), head.be32(14));
    }
    if (head.startsWith("\x53\x80\xF6\x34")) {
        if (!head.has(96) || !head.holdsAt(88, "PICT"))
            return damaged("PIC");
        return sized("PIC", head.be16(92), head.be16(94));
    }
    for (const std::string_view signature : {"#?RADIANCE\n", "#?RGBE\n"})
        if (head.startsWith(signature))
            return readHdr(head, in, prefix);
    // This comes after every signature, because its loose tests could also accept the bytes of
    // another format.
    if (looksLikeTga(head))
        return sized("TGA", head.le16(12), head.le16(14));
    return PictureHeader();
}

std::string PictureHeader::refusal(std::uint32_t maxSide) const {
    switch (outcome) {
    case Outcome::Unknown:
        return "it is not a picture in a format the engine reads (PNG, JPEG, BMP, GIF, PSD, PIC, "
               "HDR or TGA)";
    case Outcome::Damaged:
        return "its " + format + " header is cut short or damaged";
    case Outcome::Read:
        break;
    }
    const std::string declared = "its " + format + " header declares " + std::to_string(width) +
                                 " x " + std::to_string(height) + " pixels";
    if (width > maxSide || height > maxSide)
        return declared + ", more than the " + std::to_string(maxSide) +
               " a side that the graphics card holds";
    // Both sides may pass while the area does not: 8192 x 4096 makes 33554432 pixels, over the
    // 16777216 allowed. Widening first matters, as 65536 x 65536 would wrap to 0 in 32 bits.
    if (static_cast<std::uint64_t>(width) * height > maxPixels)
        return declared + ", more than the " + std::to_string(maxPixels) +
               " (4096 x 4096) that a picture may have";
    return {};
}

std::string PictureHeader::refusal(std::istream& in, std::uint32_t maxSide) {
    const std::istream::pos_type start = in.tellg();
    const PictureHeader header = read(in);
    if (std::string why = header.refusal(maxSide); !why.empty())
        return why;
    in.clear();
    // The body checks read from the picture's first byte, which is where the stream stood on entry
    // and not necessarily its beginning.
    in.seekg(start);
    return PictureBody::refusal(in, header);
}

bool PictureHeader::admits(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A path that cannot be opened is admitted without a message, so true means that nothing was
    // refused, not that the file exists.
    if (!file)
        return true;
    const std::string why = refusal(file, sf::Texture::getMaximumSize());
    if (why.empty())
        return true;
    std::cerr << "Not loading \"" << path << "\": " << why << std::endl;
    return false;
}

} // namespace vorn
