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

    void flipDisplay() override {
        vorn::Window::flipDisplay();
        if (budget_ > 0 && --budget_ == 0) {
            vorn::Game::stop();
        }
    }

    void stopAfter(int frames) { budget_ = frames; }

private:
    int budget_ = 0;
};

// Opens the game once per process and swaps the facade's window for a counting one.
inline CountingWindow& countingWindow() {
    static CountingWindow* const window = [] {
        openGameWindow();
        // Only one window may be open: the facade's plain one is closed first.
        vorn::Game::window().reset();
        auto counting = std::make_unique<CountingWindow>();
        CountingWindow* const raw = counting.get();
        vorn::Game::window() = std::move(counting);
        return raw;
    }();
    return *window;
}

// Runs the real game loop for `frames` frames (one less if the window gains the focus, which
// shows an extra frame).
inline void runFrames(int frames) {
    countingWindow().stopAfter(frames);
    vorn::Game::run();
}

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
inline void step(const std::function<void()>& input = {}) {
    vorn::Keyboard::reset();
    vorn::Mouse::reset();
    vorn::Controllers::reset();
    sf::Event event;
    while (vorn::Game::window()->pollEvent(event)) {
    }
    if (input) {
        input();
    }
    const vorn::observing_ptr<vorn::World> world = vorn::Game::world();
    world->eventHandler.propagate();
    world->update();
    vorn::Game::draw();
}

inline void steps(int frames) {
    for (int i = 0; i < frames; ++i) {
        step();
    }
}

// Draws the current world without showing it and reads back what was drawn.
inline sf::Image drawAndCapture() {
    clearWindow();
    vorn::Game::world()->draw();
    sf::Image picture = captureWindow();
    clearWindow();
    return picture;
}

// The smallest rectangle around every pixel for which `wanted` holds; empty when there is none.
inline std::optional<sf::IntRect> boundsWhere(const sf::Image& picture,
                                              const std::function<bool(sf::Color)>& wanted) {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    const sf::Vector2u size = picture.getSize();
    for (unsigned int y = 0; y < size.y; ++y) {
        for (unsigned int x = 0; x < size.x; ++x) {
            if (wanted(picture.getPixel(x, y))) {
                left = std::min(left, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                right = std::max(right, static_cast<int>(x));
                bottom = std::max(bottom, static_cast<int>(y));
            }
        }
    }
    if (right < 0) {
        return std::nullopt;
    }
    return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

// Pixels lit by white text on a black background (its antialiased edges included).
inline bool isLit(sf::Color colour) { return colour.r > 60 && colour.g > 60 && colour.b > 60; }

} // namespace testing_support
