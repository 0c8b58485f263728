/*
 * Runs frames of the current world in two ways: runFrames lets the real loop go on until the
 * counting window has flipped often enough, while step performs one frame's phases by hand. step
 * dereferences the current world, so one must have been entered first. The picture helpers read
 * back what was drawn and measure it.
 */
#include "Support/GameFrames.hpp"

namespace testing_support {

void CountingWindow::flipDisplay() {
    vorn::Window::flipDisplay();
    // A budget of 0 means no limit. The count rests there after the stop, so later flips made
    // through step don't stop the game again.
    if (budget_ > 0 && --budget_ == 0) {
        vorn::Game::stop();
    }
}

CountingWindow& countingWindow() {
    static CountingWindow* const window = [] {
        openGameWindow();
        // Only one window may be open: the facade's plain one is closed first.
        vorn::Game::window().reset();
        auto counting = std::make_unique<CountingWindow>();
        CountingWindow* const raw = counting.get();
        // The facade owns the window from here on; raw only observes it and stays valid as long as
        // the facade keeps this window.
        vorn::Game::window() = std::move(counting);
        return raw;
    }();
    return *window;
}

void runFrames(int frames) {
    countingWindow().stopAfter(frames);
    vorn::Game::run();
}

void step(const std::function<void()>& input) {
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

void steps(int frames) {
    for (int i = 0; i < frames; ++i) {
        step();
    }
}

sf::Image drawAndCapture() {
    clearWindow();
    vorn::Game::world()->draw();
    sf::Image picture = captureWindow();
    clearWindow();
    return picture;
}

std::optional<sf::IntRect> boundsWhere(const sf::Image& picture,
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
    // right is still -1 only if no pixel matched. Otherwise the edges are inclusive, hence the + 1
    // below: matches in columns 3 to 5 give a width of 3.
    if (right < 0) {
        return std::nullopt;
    }
    return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

bool isLit(sf::Color colour) { return colour.r > 60 && colour.g > 60 && colour.b > 60; }

} // namespace testing_support
