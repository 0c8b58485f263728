/*
 * Shows one of two map pictures, or none, in the window's bottom-right corner. The M key only
 * advances the mode; the next update turns it into visibility and position. Drawing uses a camera
 * of its own, so the world's scrolling and zooming leave the map in place.
 */
#include "Space/Minimap.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Window/Keyboard.hpp>

Minimap::Minimap() : vorn::Entity(vorn::Vector<float>(0.0f, 0.0f)) {
    minimap_ = makeGraphic<vorn::Image>(Resources::get<vorn::Image>(firstPicturePath));
    minimap2_ = makeGraphic<vorn::Image>(Resources::get<vorn::Image>(secondPicturePath));
    placeBy(*minimap_);
    minimap_->setScale(pictureScale);
    minimap_->setVisible(false);
    minimap2_->setScale(pictureScale);
    minimap2_->setVisible(false);
    setLayer(layer);
}

Minimap::~Minimap() = default;

void Minimap::onAdded() {
    connect(vorn::Keyboard::KeyPress(sf::Keyboard::M), [this] { nextMode(); });
}

// Cycles 0 (hidden), 1 (first picture), 2 (second picture) and back to 0.
void Minimap::nextMode() {
    switch (mode_) {
    case 0:
        mode_ = 1;
        break;
    case 1:
        mode_ = 2;
        break;
    case 2:
        mode_ = 0;
        break;
    default:
        break;
    }
}

void Minimap::update() {
    switch (mode_) {
    case 0:
        minimap_->setVisible(false);
        minimap2_->setVisible(false);
        break;
    case 1:
        minimap_->setVisible(true);
        minimap2_->setVisible(false);
        // Repeated on every update, so the map follows a change in the window's or the picture's
        // size.
        placeBy(*minimap_);
        break;
    case 2:
        minimap_->setVisible(false);
        minimap2_->setVisible(true);
        placeBy(*minimap2_);
        break;
    default:
        break;
    }
}

void Minimap::placeBy(const vorn::Graphic& picture) {
    // An image's size is that of its last draw, so a picture never drawn yet is placed by its
    // unscaled size for one frame and sits in the corner from the next frame on.
    const vorn::Vector<float> windowSize(vorn::Game::window()->getSize());
    // The position is the top-left corner: a 200 by 150 picture in an 800 by 600 window goes to
    // (600, 450).
    setPos(windowSize - picture.getSize());
}

void Minimap::draw(const vorn::Camera& /*camera*/) {
    const vorn::Camera screen;
    vorn::Entity::draw(screen);
}

std::int32_t Minimap::getMode() const { return mode_; }
