// Helpers for tests that draw: the game window opened once per process and a read-back of what
// was drawn.
#pragma once

#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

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
inline void clearWindow() {
    vorn::Game::window()->SFMLWindow().clear(sf::Color::Black);
}

} // namespace testing_support
