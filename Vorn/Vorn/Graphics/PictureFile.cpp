/*
 * Turns encoded bytes, from memory or from a file, into pixels, with the header checked before any
 * decoding. A PNG then goes to PngDecoder, while other formats must pass PictureBody before SFML
 * decodes them. The reason for a refusal travels back as text in Decoded, and load reports it with
 * the path.
 */
#include <Vorn/Graphics/PictureFile.hpp>

#include <Vorn/Graphics/PictureBody.hpp>
#include <Vorn/Graphics/PictureHeader.hpp>
#include <Vorn/Graphics/PngDecoder.hpp>
#include <Vorn/Utility/FileReport.hpp>
#include <Vorn/Utility/LoadableFile.hpp>
#include <Vorn/Utility/SfmlErrorStream.hpp>

#include <SFML/Graphics/Texture.hpp>

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/stream.hpp>

#include <fstream>
#include <iterator>
#include <vector>

namespace vorn {

PictureFile::Decoded PictureFile::decode(const void* data, std::size_t size, sf::Image& image,
                                         std::uint32_t maxSide) {
    // The checks read the bytes in place, without a copy of their own.
    boost::iostreams::stream<boost::iostreams::array_source> in(static_cast<const char*>(data),
                                                                size);
    const PictureHeader header = PictureHeader::read(in);
    if (std::string why = header.refusal(maxSide); !why.empty())
        return {false, std::move(why)};
    // Reading the header moved the stream and may have left it at its end, so it is cleared and
    // set back to the first byte for the next reader.
    in.clear();
    in.seekg(0);
    if (header.format == "PNG") {
        std::string why = PngDecoder::decode(in, image, maxSide);
        return {why.empty(), std::move(why)};
    }
    if (std::string why = PictureBody::refusal(in, header); !why.empty())
        return {false, std::move(why)};
    // What SFML says of bytes it cannot decode names no file: the caller says it instead.
    SfmlErrorStream::Hold sfmlWords;
    const bool done = image.loadFromMemory(data, size);
    if (!done)
        sfmlWords.discard();
    return {done, {}};
}

bool PictureFile::load(const std::string& path, sf::Image& image) {
    if (!LoadableFile::admits(path))
        return false;
    std::ifstream file(path, std::ios::binary);
    // decode needs all the bytes in one block, since SFML is given memory and not a stream.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    const Decoded decoded =
        file.is_open() && !file.bad()
            ? decode(bytes.data(), bytes.size(), image, sf::Texture::getMaximumSize())
            : Decoded{};
    if (!decoded.done)
        FileReport::notLoading(path, decoded.refusal, FileReport::undecodablePicture);
    return decoded.done;
}

} // namespace vorn
