#include <Vorn/Graphics/PictureFile.hpp>

#include <Vorn/Graphics/PictureBody.hpp>
#include <Vorn/Graphics/PictureHeader.hpp>
#include <Vorn/Graphics/PngDecoder.hpp>
#include <Vorn/Utility/LoadableFile.hpp>

#include <SFML/Graphics/Texture.hpp>

#include <fstream>
#include <iostream>

namespace vorn {

namespace {

bool refuse(const std::string& path, const std::string& why) {
    std::cerr << "Not loading \"" << path << "\": " << why << std::endl;
    return false;
}

} // namespace

bool PictureFile::load(const std::string& path, sf::Image& image) {
    if (!LoadableFile::admits(path))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return image.loadFromFile(path);
    const std::uint32_t maxSide = sf::Texture::getMaximumSize();
    const PictureHeader header = PictureHeader::read(file);
    if (const std::string why = header.refusal(maxSide); !why.empty())
        return refuse(path, why);
    file.clear();
    file.seekg(0);
    if (header.format == "PNG") {
        const std::string why = PngDecoder::decode(file, image, maxSide);
        return why.empty() || refuse(path, why);
    }
    if (const std::string why = PictureBody::refusal(file, header); !why.empty())
        return refuse(path, why);
    return image.loadFromFile(path);
}

} // namespace vorn
