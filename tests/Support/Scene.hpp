// Helpers for tests that draw: the game window opened once per process, tiny pictures made on
// the spot in the test's working folder, a read-back of what was drawn, and the log's text.
#pragma once

#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

namespace testing_support {

inline constexpr unsigned int windowWidth = 800;
inline constexpr unsigned int windowHeight = 600;

inline void openGameWindow() { vorn::Game::initialize({windowWidth, windowHeight}, 60); }

// Writes a width x height picture to `path`, each pixel coloured by `colourAt(x, y)`.
inline std::string makePicture(const std::string& path, unsigned int width, unsigned int height,
                               const std::function<sf::Color(unsigned int, unsigned int)>& colourAt) {
    sf::Image picture;
    picture.create(width, height);
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            picture.setPixel(x, y, colourAt(x, y));
        }
    }
    if (!picture.saveToFile(path)) {
        throw std::runtime_error("could not write test picture " + path);
    }
    return path;
}

inline std::string makePicture(const std::string& path, unsigned int width, unsigned int height,
                               sf::Color colour) {
    return makePicture(path, width, height, [colour](unsigned int, unsigned int) { return colour; });
}

// What has been drawn into the window since it was last shown, read back from the GPU.
inline sf::Image captureWindow() {
    sf::RenderWindow& window = vorn::Game::window()->SFMLWindow();
    sf::Texture texture;
    texture.create(window.getSize().x, window.getSize().y);
    texture.update(window);
    return texture.copyToImage();
}

// Wipes what was drawn without showing it, so the next read-back sees only new drawing.
inline void clearWindow() {
    vorn::Game::window()->SFMLWindow().clear(sf::Color::Black);
}

inline std::string logText() {
    std::ifstream file("log.txt");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace testing_support
