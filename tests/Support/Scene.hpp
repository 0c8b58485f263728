// Helpers for tests that draw: the game window opened once per process and a read-back of what
// was drawn.
#pragma once

#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <functional>
#include <utility>

namespace testing_support {

inline constexpr unsigned int windowWidth = 800;
inline constexpr unsigned int windowHeight = 600;

inline void openGameWindow() { vorn::Game::initialize({windowWidth, windowHeight}, 60); }

// What has been drawn into the window since it was last shown, read back from the GPU.
inline sf::Image captureWindow(vorn::Window& window) {
    sf::RenderWindow& target = window.SFMLWindow();
    sf::Texture texture;
    texture.create(target.getSize().x, target.getSize().y);
    texture.update(target);
    return texture.copyToImage();
}

inline sf::Image captureWindow() { return captureWindow(*vorn::Game::window()); }

// Whether nothing but black was drawn.
inline bool allBlack(const sf::Image& picture) {
    for (unsigned int y = 0; y < picture.getSize().y; ++y) {
        for (unsigned int x = 0; x < picture.getSize().x; ++x) {
            if (picture.getPixel(x, y) != sf::Color::Black) {
                return false;
            }
        }
    }
    return true;
}

// Pixels that differ between two captures of the same size.
inline int differingPixels(const sf::Image& a, const sf::Image& b) {
    int count = 0;
    for (unsigned int y = 0; y < a.getSize().y; ++y) {
        for (unsigned int x = 0; x < a.getSize().x; ++x) {
            count += a.getPixel(x, y) != b.getPixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

// Pixels that differ from the black background.
inline int litPixels(const sf::Image& picture) {
    int count = 0;
    for (unsigned int y = 0; y < picture.getSize().y; ++y) {
        for (unsigned int x = 0; x < picture.getSize().x; ++x) {
            count += picture.getPixel(x, y) != sf::Color::Black ? 1 : 0;
        }
    }
    return count;
}

// Wipes what was drawn without showing it, so the next read-back sees only new drawing.
inline void clearWindow() { vorn::Game::window()->SFMLWindow().clear(sf::Color::Black); }

// `world` drawn and read back with one of the engine's drawing switches (turned by `turn`) on
// or off; the switch is on again afterwards.
inline sf::Image captureWith(vorn::World& world, const std::function<void(bool)>& turn, bool on) {
    turn(on);
    clearWindow();
    world.draw();
    sf::Image picture = captureWindow();
    clearWindow();
    turn(true);
    return picture;
}

// A scene drawn with the switch on, off, then on again. Animations run on clocks, so of the two
// neighbouring pairs at least one sees the same state: when the switch changes no pixel, one of
// the two differences is 0.
struct OnOffOn {
    sf::Image first;
    sf::Image off;
    sf::Image last;

    int differenceBefore() const { return differingPixels(first, off); }
    int differenceAfter() const { return differingPixels(off, last); }
};

inline OnOffOn captureOnOffOn(vorn::World& world, const std::function<void(bool)>& turn) {
    sf::Image first = captureWith(world, turn, true);
    sf::Image off = captureWith(world, turn, false);
    return OnOffOn{std::move(first), std::move(off), captureWith(world, turn, true)};
}

} // namespace testing_support
