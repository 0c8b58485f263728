/*
 * Builds binary file content in memory as strings. The field helpers turn integers into bytes, and
 * the chunk and header functions join those with a checksum into PNG parts. Compression is
 * separate: a Deflater gathers its output across calls to add until finish hands it over. The data
 * given to pngHolding goes in as it stands, so a caller wanting decodable pixels must deflate them
 * first.
 */
#include "PngBytes.hpp"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace testing_support {

std::string be16(std::uint32_t value) { return {char(value >> 8 & 0xFF), char(value & 0xFF)}; }
// High half first: 0x01020304 splits into 0x0102 and 0x0304, giving bytes 01 02 03 04.
std::string be32(std::uint32_t value) { return be16(value >> 16) + be16(value & 0xFFFF); }
std::string le16(std::uint32_t value) { return {char(value & 0xFF), char(value >> 8 & 0xFF)}; }
std::string le32(std::uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }
std::string zeros(std::size_t count) { return std::string(count, '\0'); }

Deflater::Deflater(int level) : stream_(std::make_unique<z_stream_s>()) {
    if (deflateInit(stream_.get(), level) != Z_OK)
        throw std::runtime_error("deflateInit failed");
}

Deflater::~Deflater() { deflateEnd(stream_.get()); }

void Deflater::add(const void* bytes, std::size_t size) {
    const auto* next = static_cast<const Bytef*>(bytes);
    while (size > 0) {
        // zlib counts its input in unsigned ints.
        const std::size_t part = std::min<std::size_t>(size, std::size_t{1} << 30);
        stream_->next_in = const_cast<Bytef*>(next);
        stream_->avail_in = static_cast<uInt>(part);
        // run returns only once this part is wholly consumed, so zlib keeps no pointer into the
        // caller's memory.
        run(Z_NO_FLUSH);
        next += part;
        size -= part;
    }
}

std::string Deflater::finish() {
    stream_->next_in = nullptr;
    stream_->avail_in = 0;
    run(Z_FINISH);
    return std::move(compressed_);
}

void Deflater::run(int flush) {
    Bytef buffer[1 << 16];
    int status = Z_OK;
    do {
        stream_->next_out = buffer;
        stream_->avail_out = sizeof buffer;
        status = deflate(stream_.get(), flush);
        // Z_BUF_ERROR is let through: it only means no progress was possible, as when the previous
        // call's output exactly filled the buffer.
        if (status == Z_STREAM_ERROR)
            throw std::runtime_error("deflate failed");
        // A full buffer may leave output pending inside zlib, so the loop goes round again;
        // finishing also has to reach Z_STREAM_END, which writes the checksum trailer.
        compressed_.append(reinterpret_cast<const char*>(buffer),
                           sizeof buffer - stream_->avail_out);
    } while (stream_->avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

std::string deflatedZeros(std::uint64_t count, int level) {
    Deflater deflater(level);
    const std::vector<Bytef> block(1 << 20, 0);
    for (std::uint64_t left = count; left > 0;) {
        const std::size_t part =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        deflater.add(block.data(), part);
        left -= part;
    }
    return deflater.finish();
}

std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc =
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return be32(static_cast<std::uint32_t>(data.size())) + typed +
           be32(static_cast<std::uint32_t>(crc));
}

std::string pngHeader(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                      bool interlaced) {
    return std::string("\x89PNG\r\n\x1A\n", 8) +
           pngChunk("IHDR", be32(width) + be32(height) + char(depth) + char(colourType) + zeros(2) +
                                char(interlaced));
}

std::string pngHolding(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                       bool interlaced, const std::string& data, std::size_t pieces, bool ended) {
    std::string bytes = pngHeader(width, height, depth, colourType, interlaced);
    // Needs pieces of at least 1. Adding one keeps the step above zero and the chunk count within
    // pieces: 10 bytes in 3 pieces go as 4, 4 and 2. Empty data yields no IDAT.
    const std::size_t piece = data.size() / pieces + 1;
    for (std::size_t at = 0; at < data.size(); at += piece) {
        if (at != 0)
            bytes += pngChunk("tEXt", std::string("Comment\0between", 15));
        bytes += pngChunk("IDAT", data.substr(at, piece));
    }
    return ended ? bytes + pngChunk("IEND", "") : bytes;
}

} // namespace testing_support
