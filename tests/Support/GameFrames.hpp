// Runs the game's real worlds on the real window, frame by frame. A world is made current by
// one frame of the real game loop (`enterWorld`); after that `step` runs further frames as the
// loop does, with the chance to set this frame's input between the input reset and the event
// handler, which the window's own events can't give a test.
#pragma once

#include "Support/Scene.hpp"

#include <Vorn/System/Controller.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Mouse.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <SFML/Window/Event.hpp>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace testing_support {

// The game window, which ends the game loop once it has shown a set number of frames.
class CountingWindow : public vorn::Window {
public:
    CountingWindow() : vorn::Window(vorn::Vector<unsigned int>(windowWidth, windowHeight), "") {}

    void flipDisplay() override;

    void stopAfter(int frames) { budget_ = frames; }

private:
    int budget_ = 0;
};

// Opens the game once per process and swaps the facade's window for a counting one.
CountingWindow& countingWindow();

// Runs the real game loop for `frames` frames (one less if the window gains the focus, which
// shows an extra frame).
void runFrames(int frames);

// Queues a T and runs one frame of the real loop, which pushes it, calls its onAdded, updates
// and draws it; the T stays the current world for `step`.
template <typename T, typename... Args>
vorn::observing_ptr<T> enterWorld(Args&&... args) {
    countingWindow();
    const vorn::observing_ptr<T> world = vorn::Game::makeWorld<T>(std::forward<Args>(args)...);
    runFrames(1);
    return world;
}

// One frame of the current world as the loop runs it: input reset, the window's events
// (dropped here), `input`, the event handler, the update, the drawing and the flip.
void step(const std::function<void()>& input = {});

void steps(int frames);

// Draws the current world without showing it and reads back what was drawn.
sf::Image drawAndCapture();

// The smallest rectangle around every pixel for which `wanted` holds; empty when there is none.
std::optional<sf::IntRect> boundsWhere(const sf::Image& picture,
                                       const std::function<bool(sf::Color)>& wanted);

// Pixels lit by white text on a black background (its antialiased edges included).
bool isLit(sf::Color colour);

} // namespace testing_support
