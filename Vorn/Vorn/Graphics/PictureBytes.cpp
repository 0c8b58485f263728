/*
 * Decodes a picture held in memory through PictureFile::decode, bounded by the largest texture
 * side the graphics card takes, and reports a failure on the standard error stream.
 */
#include <Vorn/Graphics/PictureBytes.hpp>

#include <Vorn/Graphics/PictureFile.hpp>
#include <Vorn/Utility/FileReport.hpp>

#include <SFML/Graphics/Texture.hpp>

#include <iostream>
#include <stdexcept>
#include <string>

namespace vorn {

bool PictureBytes::load(const void* data, std::size_t size, sf::Image& image) {
    if (data == nullptr && size > 0) {
        throw std::invalid_argument("a picture in memory of " + std::to_string(size) +
                                    " bytes at a null address");
    }
    const PictureFile::Decoded decoded =
        PictureFile::decode(data, size, image, sf::Texture::getMaximumSize());
    if (decoded.done) {
        return true;
    }
    // The refusal is empty when the decoder failed without giving a reason, so the general wording
    // takes its place.
    std::cerr << "Not loading a picture of " << size << " bytes from memory: "
              << (decoded.refusal.empty() ? FileReport::undecodablePicture : decoded.refusal)
              << std::endl;
    return false;
}

} // namespace vorn
