#include <Vorn/Graphics/PictureBytes.hpp>

#include <Vorn/Graphics/PictureHeader.hpp>

#include <SFML/Graphics/Texture.hpp>

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/stream.hpp>

#include <iostream>
#include <stdexcept>
#include <string>

namespace vorn {

bool PictureBytes::admits(const void* data, std::size_t size) {
    if (data == nullptr && size > 0) {
        throw std::invalid_argument("a picture in memory of " + std::to_string(size) +
                                    " bytes at a null address");
    }
    // The header is read in place, without copying the bytes into a stream of their own.
    boost::iostreams::stream<boost::iostreams::array_source> in(static_cast<const char*>(data),
                                                                size);
    const std::string why = PictureHeader::refusal(in, sf::Texture::getMaximumSize());
    if (why.empty()) {
        return true;
    }
    std::cerr << "Not loading a picture of " << size << " bytes from memory: " << why << std::endl;
    return false;
}

} // namespace vorn
