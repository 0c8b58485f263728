#include "PngWriter.hpp"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

namespace e2e {

namespace {

void put32(std::string& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) {
        out.push_back(static_cast<char>(value >> shift & 0xFF));
    }
}

// A chunk: its length, its type, its data and the CRC of type and data.
void chunk(std::ofstream& file, const char* type, const std::string& data) {
    std::string bytes;
    put32(bytes, static_cast<std::uint32_t>(data.size()));
    bytes += type;
    bytes += data;
    const auto* typed = reinterpret_cast<const Bytef*>(bytes.data() + 4);
    put32(bytes, static_cast<std::uint32_t>(crc32(0L, typed, static_cast<uInt>(data.size() + 4))));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The image data: each row is filter byte 0 followed by the bytes that fillRow(y, pixels) puts
// in `pixels`, deflated at `level`.
std::string deflateRows(int level, std::uint32_t height, std::size_t rowBytes,
                        const std::function<void(std::uint32_t, Bytef*)>& fillRow) {
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK) {
        throw std::runtime_error("deflateInit failed");
    }
    std::vector<Bytef> row(1 + rowBytes, 0);
    std::vector<Bytef> buffer(1 << 16);
    std::string compressed;
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        if (!last) {
            fillRow(y, row.data() + 1);
        }
        stream.next_in = row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int status = Z_OK;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(buffer.data()),
                              buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return compressed;
}

// `bytes` zeros, deflated as hard as zlib can.
std::string deflateZeros(std::uint64_t bytes) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("deflateInit failed");
    }
    const std::vector<Bytef> zeros(1 << 20, 0);
    std::vector<Bytef> buffer(1 << 16);
    std::string compressed;
    std::uint64_t left = bytes;
    int status = Z_OK;
    do {
        const bool last = left <= zeros.size();
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(last ? left : zeros.size());
        left -= stream.avail_in;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(buffer.data()),
                              buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
    } while (status != Z_STREAM_END);
    deflateEnd(&stream);
    return compressed;
}

// colourType is PNG's: 2 for RGB, 6 for RGBA.
void writeFile(const std::string& path, std::uint32_t width, std::uint32_t height, char colourType,
               const std::string& imageData) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    put32(header, width);
    put32(header, height);
    // 8 bits a channel, the colour type, deflate, adaptive filtering, no interlace.
    header += '\x08';
    header += colourType;
    header += std::string("\x00\x00\x00", 3);
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", imageData);
    chunk(file, "IEND", "");
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace

void PngWriter::writeRgba(const std::string& path, std::uint32_t width, std::uint32_t height,
                          const std::uint8_t* pixels) {
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    writeFile(path, width, height, '\x06',
              deflateRows(Z_BEST_SPEED, height, rowBytes, [&](std::uint32_t y, Bytef* row) {
                  std::copy_n(pixels + y * rowBytes, rowBytes, row);
              }));
}

void PngWriter::writeBlack(const std::string& path, std::uint32_t width, std::uint32_t height) {
    writeFile(path, width, height, '\x02',
              deflateRows(Z_BEST_COMPRESSION, height, 3 * static_cast<std::size_t>(width),
                          [](std::uint32_t, Bytef*) {}));
}

void PngWriter::writeInflating(const std::string& path, std::uint32_t width, std::uint32_t height,
                               std::uint64_t inflatedBytes) {
    writeFile(path, width, height, '\x02', deflateZeros(inflatedBytes));
}

} // namespace e2e
