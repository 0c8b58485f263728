#include <Vorn/Graphics/Image.hpp>

#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace vorn {

namespace {

std::string describe(Vector<unsigned int> v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

} // namespace

Image::Image(std::string path) { load(std::move(path)); }

void Image::load(std::string path) {
    if (loaded_) {
        return;
    }
    texture_ = std::make_shared<sf::Texture>();
    const bool loaded = texture_->loadFromFile(path);
    // A fresh sprite shows its whole picture; one that already shows a real clip keeps it. A
    // clip left empty by an earlier failed load is no choice of the caller's, so a retry
    // that succeeds shows the whole picture too.
    const bool noClipYet = sprite_.getTextureRect() == sf::IntRect();
    sprite_.setTexture(*texture_, noClipYet);
    pixels_ = std::make_shared<sf::Image>(texture_->copyToImage());
    loaded_ = loaded;
}

void Image::loadFromFile(std::string path) { load(std::move(path)); }

Vector<float> Image::getSize() const {
    const sf::FloatRect bounds = sprite_.getGlobalBounds();
    return {bounds.width, bounds.height};
}

void Image::draw(const Transform& parent, const Camera& camera) {
    Graphic::transform(this, parent.pos, parent.rotation, camera, sprite_);
    if (const auto& window = Game::window()) {
        window->SFMLWindow().draw(sprite_);
    }
}

void Image::setClipByIndex(Vector<unsigned int> frameSize, std::uint32_t index,
                           Vector<unsigned int> spacing, Rect<unsigned int> region) {
    if (frameSize.x == 0 || frameSize.y == 0) {
        throw std::invalid_argument("setClipByIndex: frame size " + describe(frameSize) +
                                    " must be at least one pixel each way");
    }
    Rect<unsigned int> clip{0, 0, frameSize.x, frameSize.y};
    const Vector<unsigned int> textureSize = getTextureSize();
    if (region.x > textureSize.x || region.y > textureSize.y) {
        throw std::invalid_argument("subClip bounds outside texture");
    }

    const std::uint32_t room = textureSize.x - region.x;
    const std::uint32_t cellWidth = frameSize.x + spacing.x;
    const std::uint32_t cellHeight = frameSize.y + spacing.y;
    const std::uint32_t remainder = room % cellWidth;
    // The last frame needs no spacing after it. A region narrower than one frame (the 0 x 0
    // texture of a picture that failed to load, say) still holds one column, so a missing
    // sprite sheet shows nothing instead of stopping the game.
    const std::uint32_t columns =
        std::max<std::uint32_t>(1, (room - remainder) / cellWidth + remainder / frameSize.x);

    const std::uint32_t column = index % columns;
    const std::uint32_t row = index / columns;
    clip.x = region.x + cellWidth * column;
    clip.y = region.y + cellHeight * row;
    if (region.w != 0) {
        clip.w = region.w;
    }
    if (region.h != 0) {
        clip.h = region.h;
    }
    setClip(clip);
}

void Image::setClip(Rect<unsigned int> rect) {
    sprite_.setTextureRect(sf::IntRect(static_cast<int>(rect.x), static_cast<int>(rect.y),
                                       static_cast<int>(rect.w), static_cast<int>(rect.h)));
}

Rect<unsigned int> Image::getClip() const {
    const sf::IntRect rect = sprite_.getTextureRect();
    return {static_cast<unsigned int>(rect.left), static_cast<unsigned int>(rect.top),
            static_cast<unsigned int>(rect.width), static_cast<unsigned int>(rect.height)};
}

Vector<unsigned int> Image::getTextureSize() const {
    if (!texture_) {
        return {0u, 0u};
    }
    const sf::Vector2u size = texture_->getSize();
    return {size.x, size.y};
}

void Image::setSize(Vector<float> size) {
    const Rect<unsigned int> clip = getClip();
    sprite_.setScale(size.x / static_cast<float>(clip.w), size.y / static_cast<float>(clip.h));
}

void Image::makeUnique() {
    if (!texture_) {
        return;
    }
    pixels_ = std::make_shared<sf::Image>(*pixels_);
    texture_ = std::make_shared<sf::Texture>(*texture_);
    sprite_.setTexture(*texture_, false);
}

sf::Color Image::getPixel(Vector<unsigned int> pos) const {
    checkPixel(pos, "getPixel");
    return pixels_->getPixel(pos.x, pos.y);
}

void Image::setPixel(Vector<unsigned int> pos, sf::Color colour) {
    checkPixel(pos, "setPixel");
    pixels_->setPixel(pos.x, pos.y, colour);
    uploadPixels();
}

void Image::fillColor(sf::Color from, sf::Color to) {
    if (!pixels_) {
        return;
    }
    const sf::Vector2u size = pixels_->getSize();
    for (unsigned int y = 0; y < size.y; ++y) {
        for (unsigned int x = 0; x < size.x; ++x) {
            if (pixels_->getPixel(x, y) == from) {
                pixels_->setPixel(x, y, to);
            }
        }
    }
    uploadPixels();
}

void Image::setColorAlpha(sf::Color colour, std::uint8_t alpha) {
    if (!pixels_) {
        return;
    }
    pixels_->createMaskFromColor(colour, alpha);
    uploadPixels();
}

void Image::checkPixel(Vector<unsigned int> pos, const char* operation) const {
    // SFML does not check pixel coordinates: outside the picture it would touch other memory.
    const Vector<unsigned int> size =
        pixels_ ? Vector<unsigned int>(pixels_->getSize().x, pixels_->getSize().y)
                : Vector<unsigned int>(0u, 0u);
    if (pos.x >= size.x || pos.y >= size.y) {
        throw std::out_of_range(std::string(operation) + ": pixel " + describe(pos) +
                                " lies outside the picture of size " + describe(size));
    }
}

void Image::uploadPixels() { texture_->update(*pixels_); }

} // namespace vorn
