/*
 * Draws a world into the game window and reads the pixels back as images to count or compare.
 * captureOnOffOn runs captureWith three times, and each run sets the switch, clears, draws, copies
 * the window and clears again. These captures share the one game window, so openGameWindow has to
 * come first.
 */
#include "Support/Scene.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

namespace testing_support {

void openGameWindow() { vorn::Game::initialize({windowWidth, windowHeight}, 60); }

sf::Image captureWindow(vorn::Window& window) {
    sf::RenderWindow& target = window.SFMLWindow();
    sf::Texture texture;
    // The update below copies the whole window, so the texture must be at least as large.
    texture.create(target.getSize().x, target.getSize().y);
    texture.update(target);
    return texture.copyToImage();
}

sf::Image captureWindow() { return captureWindow(*vorn::Game::window()); }

bool allBlack(const sf::Image& picture) {
    for (unsigned int y = 0; y < picture.getSize().y; ++y) {
        for (unsigned int x = 0; x < picture.getSize().x; ++x) {
            // Alpha counts too: a pixel of (0, 0, 0, 0) differs from the opaque sf::Color::Black.
            if (picture.getPixel(x, y) != sf::Color::Black) {
                return false;
            }
        }
    }
    return true;
}

// The loops follow a's size, so b must not be smaller: getPixel does not check its coordinates.
int differingPixels(const sf::Image& a, const sf::Image& b) {
    int count = 0;
    for (unsigned int y = 0; y < a.getSize().y; ++y) {
        for (unsigned int x = 0; x < a.getSize().x; ++x) {
            count += a.getPixel(x, y) != b.getPixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

int litPixels(const sf::Image& picture) {
    int count = 0;
    for (unsigned int y = 0; y < picture.getSize().y; ++y) {
        for (unsigned int x = 0; x < picture.getSize().x; ++x) {
            count += picture.getPixel(x, y) != sf::Color::Black ? 1 : 0;
        }
    }
    return count;
}

void clearWindow() { vorn::Game::window()->SFMLWindow().clear(sf::Color::Black); }

sf::Image captureWith(vorn::World& world, const std::function<void(bool)>& turn, bool on) {
    turn(on);
    clearWindow();
    world.draw();
    sf::Image picture = captureWindow();
    // Reading back leaves the drawing in place, so it is wiped here.
    clearWindow();
    turn(true);
    return picture;
}

OnOffOn captureOnOffOn(vorn::World& world, const std::function<void(bool)>& turn) {
    sf::Image first = captureWith(world, turn, true);
    sf::Image off = captureWith(world, turn, false);
    return OnOffOn{std::move(first), std::move(off), captureWith(world, turn, true)};
}

} // namespace testing_support
