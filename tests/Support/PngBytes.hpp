// The bytes of crafted files, PNG above all, as the picture tests, the fuzz targets' seed writer
// and the end-to-end probe write them: fields of either byte order, PNG chunks with their real
// CRC, and zlib streams fed piece by piece, so that gigabytes of zeros deflate without ever being
// held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct z_stream_s;

namespace testing_support {

std::string be16(std::uint32_t value);
std::string be32(std::uint32_t value);
std::string le16(std::uint32_t value);
std::string le32(std::uint32_t value);
std::string zeros(std::size_t count);

// One zlib stream, deflated at `level` from the pieces added in turn.
class Deflater {
public:
    explicit Deflater(int level);
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater();

    void add(const void* bytes, std::size_t size);
    // Ends the stream and returns all of it; nothing may be added after.
    std::string finish();

private:
    void run(int flush);

    std::unique_ptr<z_stream_s> stream_;
    std::string compressed_;
};

// `count` zero bytes as a zlib stream, deflated at `level` (zlib's best when not given).
std::string deflatedZeros(std::uint64_t count, int level = 9);

// A PNG chunk: its length, its type, its data and the CRC of type and data.
std::string pngChunk(const std::string& type, const std::string& data);

// The PNG signature and an IHDR chunk, with deflate and adaptive filtering.
std::string pngHeader(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                      bool interlaced = false);

// A PNG of the given layout whose image data is `data`, in `pieces` IDAT chunks with a text chunk
// between each two, and no IEND when `ended` is false.
std::string pngHolding(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                       bool interlaced, const std::string& data, std::size_t pieces = 1,
                       bool ended = true);

} // namespace testing_support
