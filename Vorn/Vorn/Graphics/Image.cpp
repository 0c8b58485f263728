/*
 * Shows a clip of a picture that copies share, and remembers where that clip last landed on the
 * window. Loads from a file, memory, pixels or a texture meet in loadWith(), which fills a new
 * SharedPicture through a callback. A draw records the placement in held_, then builds a
 * short-lived sprite for the batch or the window. Since a world may leave out images that are out
 * of view, settle() has to run before anything the placement was made of changes, and changed()
 * follows where reach() may differ.
 */
#include <Vorn/Graphics/Image.hpp>

#include <Vorn/Graphics/DrawState.hpp>
#include <Vorn/Graphics/PictureBytes.hpp>
#include <Vorn/Graphics/PictureFile.hpp>
#include <Vorn/Graphics/SharedPicture.hpp>
#include <Vorn/Graphics/SheetGrid.hpp>
#include <Vorn/Graphics/ShownArea.hpp>
#include <Vorn/Graphics/SpriteBatch.hpp>
#include <Vorn/System/Camera.hpp>

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace vorn {

namespace {

std::string describe(Vector<unsigned int> v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

} // namespace

bool Image::culling_ = true;

Image::Image(std::string path) { load(std::move(path)); }

Image::Image(const sf::Image& pixels) { loadFromImage(pixels); }

Image::Image(const sf::Texture& texture) { loadFromTexture(texture); }

// The source's placement is worked out first: a copy belongs to no entity, so it could not.
Image::Image(const Image& other)
    : Graphic((other.settle(), other)), clip_(other.clip_), held_(other.held_) {}

Image& Image::operator=(const Image& other) {
    if (this != &other) {
        other.settle();
        assign(other, detail::PlacedPicture(other.held_));
    }
    return *this;
}

// `held` comes by value, complete before anything here changes. Graphic's assignment already calls
// changed(), but at that point the clip is still the old one, so the owner is told again at the
// end.
void Image::assign(const Image& other, detail::PlacedPicture held) {
    Graphic::operator=(other);
    clip_ = other.clip_;
    held_ = std::move(held);
    changed();
}

Image::Image(Image&& other) noexcept
    : Graphic((other.settle(), other)), clip_(other.clip_), held_(std::move(other.held_)) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        other.settle();
        assign(other, std::move(other.held_));
    }
    return *this;
}

// A picture alone is not enough: loadWith() stores it before filling it, so a failed load leaves
// one whose `loaded` is false.
bool Image::loaded() const {
    const detail::SharedPicture* picture = held_.picture();
    return picture && picture->loaded;
}

void Image::setPos(Vector<float> pos) {
    settle();
    Graphic::setPos(pos);
}

// Rotation plays no part in reach(), so unlike setOrigin() and setScale() this does not call
// changed() itself.
void Image::setRotation(float rotation) {
    settle();
    Graphic::setRotation(rotation);
}

void Image::setOrigin(Vector<float> origin) {
    settle();
    Graphic::setOrigin(origin);
    changed();
}

void Image::setScale(float scale) {
    settle();
    Graphic::setScale(scale);
    changed();
}

void Image::setScale(Vector<float> scale) {
    settle();
    Graphic::setScale(scale);
    changed();
}

void Image::setTransform(const Transform& transform) {
    settle();
    Graphic::setTransform(transform);
}

void Image::positionChanged() { changed(); }

void Image::settle() const {
    const Entity* entity = owner();
    // A hidden image is not drawn by its owner, so it has no left-out placement to catch up with.
    // Graphic::setVisible() settles before it switches the flag, so the flag tested here is still
    // the one from before the switch.
    if (!entity || !isVisible()) {
        return;
    }
    held_.catchUp(*this, *entity);
}

float Image::reach() const {
    const Transform& own = getTransform();
    const Vector<float> clip = clipSize();
    const float reachX = std::max(std::fabs(own.origin.x), std::fabs(clip.x - own.origin.x)) *
                         std::fabs(own.scale.x);
    const float reachY = std::max(std::fabs(own.origin.y), std::fabs(clip.y - own.origin.y)) *
                         std::fabs(own.scale.y);
    // The distance to the origin point plus the distance from there to the farthest corner bounds
    // every rotation. With pos (30, 40), origin (0, 0), scale 1 and a 6 x 8 clip that is 50 + 10 =
    // 60.
    return std::hypot(own.pos.x, own.pos.y) + std::hypot(reachX, reachY);
}

void Image::setCulling(bool enabled) { culling_ = enabled; }

bool Image::isCulling() { return culling_; }

void Image::load(std::string path) {
    loadWith([&path](sf::Texture& texture) {
        sf::Image decoded;
        return PictureFile::load(path, decoded) && texture.loadFromImage(decoded);
    });
}

bool Image::loadFromMemory(const void* data, std::size_t size) {
    return loadWith([data, size](sf::Texture& texture) {
        sf::Image decoded;
        return PictureBytes::load(data, size, decoded) && texture.loadFromImage(decoded);
    });
}

bool Image::loadFromImage(const sf::Image& pixels) {
    return loadWith([&pixels](sf::Texture& texture) { return texture.loadFromImage(pixels); });
}

bool Image::loadFromTexture(const sf::Texture& source) {
    return loadWith([&source](sf::Texture& texture) {
        if (source.getSize().x == 0 || source.getSize().y == 0) {
            std::cerr << "Not loading a picture from an empty texture" << std::endl;
            return false;
        }
        texture = source;
        // Assigning an sf::Texture reports no failure, so a copy that could not be made is
        // recognised by its differing size.
        return texture.getSize() == source.getSize();
    });
}

bool Image::loadWith(const std::function<bool(sf::Texture&)>& fill) {
    if (loaded()) {
        return false;
    }
    // The pixels are filled from the texture when a pixel is first read or changed
    // (SharedPicture::pixels()).
    const boost::intrusive_ptr<detail::SharedPicture> picture(new detail::SharedPicture());
    // A retry gets a new picture instead of refilling the old one, which copies of this image may
    // still share.
    held_.setPicture(picture);
    picture->loaded = fill(picture->texture);
    // A fresh sprite shows its whole picture; one that already shows a real clip keeps it. A
    // clip left empty by an earlier failed load is no choice of the caller's, so a retry
    // that succeeds shows the whole picture too.
    if (clip_ == sf::IntRect()) {
        const sf::Vector2u size = picture->texture.getSize();
        clip_ = sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    }
    changed();
    return picture->loaded;
}

void Image::loadFromFile(std::string path) { load(std::move(path)); }

Vector<float> Image::getSize() const {
    settle();
    const sf::FloatRect bounds = ShownArea::placedBounds(held_.placement(), clipSize());
    return {bounds.width, bounds.height};
}

bool Image::drawsThroughSpriteBatch() const { return true; }

void Image::draw(const Transform& parent, const Camera& camera) {
    // The placement is taken even when nothing is drawn: the size reports the last one.
    const Placement& placement = held_.place(*this, parent, camera);
    sf::RenderWindow* target = detail::DrawState::target();
    if (!target) {
        return;
    }
    // The sprite is built only for what the view may show.
    if (culling_ && !ShownArea::mayShow(*target, placement, clipSize())) {
        return;
    }
    sf::Sprite shown = sprite();
    apply(placement, shown);
    // When the batch does not take the sprite, it is drawn on the window at once.
    if (!SpriteBatch::add(*target, shown)) {
        target->draw(shown);
    }
}

sf::Sprite Image::sprite() const {
    sf::Sprite shown;
    if (const detail::SharedPicture* picture = held_.picture()) {
        shown.setTexture(picture->texture);
    }
    // Set after the texture, because sf::Sprite may reset an empty rectangle to the whole texture
    // when it is given its first one.
    shown.setTextureRect(clip_);
    return shown;
}

Vector<float> Image::clipSize() const {
    return {static_cast<float>(std::abs(clip_.width)), static_cast<float>(std::abs(clip_.height))};
}

void Image::setClipByIndex(Vector<unsigned int> frameSize, std::uint32_t index,
                           Vector<unsigned int> spacing, Rect<unsigned int> region) {
    // The frame is worked out before setClip() runs, so a throw leaves the clip untouched.
    setClip(detail::sheetFrame(getTextureSize(), frameSize, index, spacing, region));
}

// A Placement holds no clip, so nothing needs settling first; reach() does depend on the clip, so
// the owner is told.
void Image::setClip(Rect<unsigned int> rect) {
    clip_ = sf::IntRect(static_cast<int>(rect.x), static_cast<int>(rect.y),
                        static_cast<int>(rect.w), static_cast<int>(rect.h));
    changed();
}

Rect<unsigned int> Image::getClip() const {
    return {static_cast<unsigned int>(clip_.left), static_cast<unsigned int>(clip_.top),
            static_cast<unsigned int>(clip_.width), static_cast<unsigned int>(clip_.height)};
}

Vector<unsigned int> Image::getTextureSize() const {
    const detail::SharedPicture* picture = held_.picture();
    return picture ? picture->size() : Vector<unsigned int>(0u, 0u);
}

void Image::setSize(Vector<float> size) {
    // Settled first, or a later catch-up would overwrite the scale set below. Only the recorded
    // placement changes, not the image's own scale: a 32 x 16 clip sized to (64, 64) gets the
    // scale (2, 4).
    settle();
    const Rect<unsigned int> clip = getClip();
    held_.placementToChange().scale = {size.x / static_cast<float>(clip.w),
                                       size.y / static_cast<float>(clip.h)};
}

void Image::makeUnique() {
    if (const detail::SharedPicture* shared = held_.picture()) {
        // Images that shared the old picture keep it, and later pixel edits here no longer reach
        // them.
        held_.setPicture(shared->copy());
    }
}

sf::Color Image::getPixel(Vector<unsigned int> pos) const {
    // Also guards the dereference below: without a picture the size is (0, 0), so every position
    // throws.
    checkPixel(pos, "getPixel");
    return held_.picture()->pixels().getPixel(pos.x, pos.y);
}

void Image::setPixel(Vector<unsigned int> pos, sf::Color colour) {
    checkPixel(pos, "setPixel");
    detail::SharedPicture& picture = *held_.picture();
    picture.pixels().setPixel(pos.x, pos.y, colour);
    // Draws use the texture, not the pixel copy, so an edit shows only after an upload. Each call
    // uploads once, whereas fillColor() uploads once for all its pixels.
    picture.upload();
}

void Image::fillColor(sf::Color from, sf::Color to) {
    detail::SharedPicture* const picture = held_.picture();
    if (!picture) {
        return;
    }
    sf::Image& pixels = picture->pixels();
    const sf::Vector2u size = pixels.getSize();
    for (unsigned int y = 0; y < size.y; ++y) {
        for (unsigned int x = 0; x < size.x; ++x) {
            // The comparison includes opacity: a `from` of (255, 0, 0, 255) leaves a pixel of
            // (255, 0, 0, 128) alone.
            if (pixels.getPixel(x, y) == from) {
                pixels.setPixel(x, y, to);
            }
        }
    }
    picture->upload();
}

void Image::setColorAlpha(sf::Color colour, std::uint8_t alpha) {
    detail::SharedPicture* const picture = held_.picture();
    if (!picture) {
        return;
    }
    // Matches the whole colour, opacity included, and replaces only the opacity.
    picture->pixels().createMaskFromColor(colour, alpha);
    picture->upload();
}

void Image::checkPixel(Vector<unsigned int> pos, const char* operation) const {
    // SFML does not check pixel coordinates: outside the picture it would touch other memory.
    const Vector<unsigned int> size = getTextureSize();
    // Coordinates are unsigned, so only the upper bounds need testing: in a 48 x 48 picture (47,
    // 47) passes and (48, 0) throws.
    if (pos.x >= size.x || pos.y >= size.y) {
        throw std::out_of_range(std::string(operation) + ": pixel " + describe(pos) +
                                " lies outside the picture of size " + describe(size));
    }
}

} // namespace vorn
