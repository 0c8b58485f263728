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

void openGameWindow();

// What has been drawn into the window since it was last shown, read back from the GPU.
sf::Image captureWindow(vorn::Window& window);

sf::Image captureWindow();

// Whether nothing but black was drawn.
bool allBlack(const sf::Image& picture);

// Pixels that differ between two captures of the same size.
int differingPixels(const sf::Image& a, const sf::Image& b);

// Pixels that differ from the black background.
int litPixels(const sf::Image& picture);

// Wipes what was drawn without showing it, so the next read-back sees only new drawing.
void clearWindow();

// `world` drawn and read back with one of the engine's drawing switches (turned by `turn`) on
// or off; the switch is on again afterwards.
sf::Image captureWith(vorn::World& world, const std::function<void(bool)>& turn, bool on);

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

OnOffOn captureOnOffOn(vorn::World& world, const std::function<void(bool)>& turn);

} // namespace testing_support
