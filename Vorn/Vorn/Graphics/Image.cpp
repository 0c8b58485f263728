#include <Vorn/Graphics/Image.hpp>

#include <Vorn/Graphics/PictureBytes.hpp>
#include <Vorn/Graphics/PictureFile.hpp>
#include <Vorn/Graphics/SheetGrid.hpp>
#include <Vorn/Graphics/ShownArea.hpp>
#include <Vorn/Graphics/SpriteBatch.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/View.hpp>

#include <algorithm>
#include <atomic>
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

struct Image::Picture {
    sf::Texture texture;
    // Empty until pixels() fills it.
    sf::Image pixels;
    // Whether the picture loaded: an image with one loads no other.
    bool loaded = false;
    // The images that hold the picture.
    std::atomic<std::size_t> holders = 0;
};

void intrusive_ptr_add_ref(Image::Picture* picture) {
    picture->holders.fetch_add(1, std::memory_order_relaxed);
}

void intrusive_ptr_release(Image::Picture* picture) {
    if (picture->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete picture;
    }
}

Image::Held::Held(const Held& other) {
    if (const Placed* record = other.findRecord()) {
        word_ = reinterpret_cast<std::uintptr_t>(new Placed(*record)) | 1;
    } else if (Picture* picture = other.picture()) {
        intrusive_ptr_add_ref(picture);
        word_ = reinterpret_cast<std::uintptr_t>(picture);
    }
}

Image::Held::Held(Held&& other) noexcept : word_(std::exchange(other.word_, 0)) {}

Image::Held& Image::Held::operator=(Held&& other) noexcept {
    if (this != &other) {
        release();
        word_ = std::exchange(other.word_, 0);
    }
    return *this;
}

Image::Held::~Held() { release(); }

void Image::Held::release() noexcept {
    if (Placed* record = findRecord()) {
        delete record;
    } else if (Picture* picture = this->picture()) {
        intrusive_ptr_release(picture);
    }
    word_ = 0;
}

Image::Picture* Image::Held::picture() const {
    if (const Placed* record = findRecord()) {
        return record->picture.get();
    }
    return reinterpret_cast<Picture*>(word_);
}

void Image::Held::setPicture(boost::intrusive_ptr<Picture> picture) {
    if (Placed* record = findRecord()) {
        record->picture = std::move(picture);
        return;
    }
    release();
    word_ = reinterpret_cast<std::uintptr_t>(picture.detach());
}

Image::Placed* Image::Held::findRecord() const {
    return (word_ & 1) != 0 ? reinterpret_cast<Placed*>(word_ & ~std::uintptr_t{1}) : nullptr;
}

Image::Placed& Image::Held::record() {
    if (Placed* record = findRecord()) {
        return *record;
    }
    auto* const made = new Placed();
    // The record takes over the reference the word held.
    made->picture = boost::intrusive_ptr<Picture>(reinterpret_cast<Picture*>(word_), false);
    word_ = reinterpret_cast<std::uintptr_t>(made) | 1;
    return *made;
}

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
        assign(other, Held(other.held_));
    }
    return *this;
}

void Image::assign(const Image& other, Held held) {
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

const Graphic::Placement& Image::placement() const {
    static const Placed never;
    const Placed* record = held_.findRecord();
    return record ? record->placement : never.placement;
}

Image::Placed& Image::placed() const { return held_.record(); }

bool Image::loaded() const {
    const Picture* picture = held_.picture();
    return picture && picture->loaded;
}

void Image::setPos(Vector<float> pos) {
    settle();
    Graphic::setPos(pos);
}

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
    if (!entity || !isVisible()) {
        return;
    }
    // The world draws the image's owner or leaves it out of view; only in the latter case is
    // the placement of that draw still to be worked out.
    const Placed* record = held_.findRecord();
    if (const Camera* camera = World::cameraLeavingOut(*entity, record ? record->at : 0)) {
        const Transform& parent = entity->getTransform();
        Placed& made = placed();
        made.placement = place(this, parent.pos, parent.rotation, *camera);
        made.at = World::drawNumber();
    }
}

float Image::reach() const {
    const Transform& own = getTransform();
    const Vector<float> clip = clipSize();
    const float reachX = std::max(std::fabs(own.origin.x), std::fabs(clip.x - own.origin.x)) *
                         std::fabs(own.scale.x);
    const float reachY = std::max(std::fabs(own.origin.y), std::fabs(clip.y - own.origin.y)) *
                         std::fabs(own.scale.y);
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
        return texture.getSize() == source.getSize();
    });
}

bool Image::loadWith(const std::function<bool(sf::Texture&)>& fill) {
    if (loaded()) {
        return false;
    }
    // The pixels are filled from the texture when a pixel is first read or changed (see
    // pixels()).
    const boost::intrusive_ptr<Picture> picture(new Picture());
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
    // The sprite's own bounds, a rectangle of the clip's size at the origin, as placed.
    sf::Transformable shown;
    apply(placement(), shown);
    const Vector<float> clip = clipSize();
    const sf::FloatRect bounds =
        shown.getTransform().transformRect(sf::FloatRect(0.0f, 0.0f, clip.x, clip.y));
    return {bounds.width, bounds.height};
}

bool Image::drawsThroughSpriteBatch() const { return true; }

void Image::draw(const Transform& parent, const Camera& camera) {
    // The placement is taken even when nothing is drawn: the size reports the last one.
    Placed& record = placed();
    record.placement = place(this, parent.pos, parent.rotation, camera);
    record.at = World::drawNumber();
    const auto& window = Game::window();
    if (window && culling_ &&
        ShownArea::farOutside(window->SFMLWindow(), record.placement, clipSize())) {
        return;
    }
    sf::Sprite shown = sprite();
    apply(record.placement, shown);
    if (window) {
        sf::RenderWindow& target = window->SFMLWindow();
        if ((!culling_ || ShownArea::mayShow(target, shown.getGlobalBounds())) &&
            !SpriteBatch::add(target, shown)) {
            target.draw(shown);
        }
    }
}

sf::Sprite Image::sprite() const {
    sf::Sprite shown;
    if (const Picture* picture = held_.picture()) {
        shown.setTexture(picture->texture);
    }
    shown.setTextureRect(clip_);
    return shown;
}

Vector<float> Image::clipSize() const {
    return {static_cast<float>(std::abs(clip_.width)), static_cast<float>(std::abs(clip_.height))};
}

void Image::setClipByIndex(Vector<unsigned int> frameSize, std::uint32_t index,
                           Vector<unsigned int> spacing, Rect<unsigned int> region) {
    setClip(detail::sheetFrame(getTextureSize(), frameSize, index, spacing, region));
}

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
    const Picture* picture = held_.picture();
    if (!picture) {
        return {0u, 0u};
    }
    const sf::Vector2u size = picture->texture.getSize();
    return {size.x, size.y};
}

void Image::setSize(Vector<float> size) {
    settle();
    const Rect<unsigned int> clip = getClip();
    placed().placement.scale = {size.x / static_cast<float>(clip.w),
                                size.y / static_cast<float>(clip.h)};
}

void Image::makeUnique() {
    const Picture* shared = held_.picture();
    if (!shared) {
        return;
    }
    boost::intrusive_ptr<Picture> unique(new Picture());
    unique->texture = shared->texture;
    unique->loaded = shared->loaded;
    held_.setPicture(std::move(unique));
}

sf::Color Image::getPixel(Vector<unsigned int> pos) const {
    checkPixel(pos, "getPixel");
    return pixels().getPixel(pos.x, pos.y);
}

void Image::setPixel(Vector<unsigned int> pos, sf::Color colour) {
    checkPixel(pos, "setPixel");
    pixels().setPixel(pos.x, pos.y, colour);
    uploadPixels();
}

void Image::fillColor(sf::Color from, sf::Color to) {
    if (!held_.picture()) {
        return;
    }
    sf::Image& picture = pixels();
    const sf::Vector2u size = picture.getSize();
    for (unsigned int y = 0; y < size.y; ++y) {
        for (unsigned int x = 0; x < size.x; ++x) {
            if (picture.getPixel(x, y) == from) {
                picture.setPixel(x, y, to);
            }
        }
    }
    uploadPixels();
}

void Image::setColorAlpha(sf::Color colour, std::uint8_t alpha) {
    if (!held_.picture()) {
        return;
    }
    pixels().createMaskFromColor(colour, alpha);
    uploadPixels();
}

void Image::checkPixel(Vector<unsigned int> pos, const char* operation) const {
    // SFML does not check pixel coordinates: outside the picture it would touch other memory.
    const Vector<unsigned int> size = getTextureSize();
    if (pos.x >= size.x || pos.y >= size.y) {
        throw std::out_of_range(std::string(operation) + ": pixel " + describe(pos) +
                                " lies outside the picture of size " + describe(size));
    }
}

sf::Image& Image::pixels() const {
    Picture& picture = *held_.picture();
    if (picture.pixels.getSize() == sf::Vector2u() && picture.texture.getSize() != sf::Vector2u()) {
        picture.pixels = picture.texture.copyToImage();
    }
    return picture.pixels;
}

void Image::uploadPixels() { held_.picture()->texture.update(pixels()); }

} // namespace vorn
