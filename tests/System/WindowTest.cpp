// The window: one open at a time, its caption and size, the colour it is cleared to after each
// frame, and its frame-rate limit, on the real display.
#include "Support/LogFile.hpp"
#include "Support/Scene.hpp"

#include <Vorn/System/Window.hpp>
#include <Vorn/Utility/Timer.hpp>

#include <SFML/Graphics/RectangleShape.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Support/WindowEvents.hpp"

namespace {

using testing_support::captureWindow;
using testing_support::logMessages;
using testing_support::windowTitle;
using vorn::Window;

TEST(Window, OnlyOneWindowOpensAtATime) {
    auto first = std::make_unique<Window>(vorn::Vector<unsigned int>{320, 240}, "first");
    EXPECT_EQ(logMessages().back(), "Opening Window");
    EXPECT_TRUE(first->SFMLWindow().isOpen());

    {
        Window second({200, 100}, "second");
        EXPECT_EQ(logMessages().back(), "Window already exists");
        EXPECT_FALSE(second.SFMLWindow().isOpen());
        sf::Event event;
        EXPECT_FALSE(second.pollEvent(event));
        second.setCaption("changed");
        EXPECT_EQ(second.getCaption(), "second");
        EXPECT_EQ(second.getSize(), (vorn::Vector<unsigned int>{200, 100}));
    }
    const auto logged = logMessages().size();
    // Destroying the refused window left the first one's claim alone.
    {
        Window third({200, 100}, "third");
        EXPECT_EQ(logMessages().back(), "Window already exists");
        EXPECT_FALSE(third.SFMLWindow().isOpen());
    }
    EXPECT_EQ(logMessages().size(), logged + 1) << "destroying a refused window logs nothing";

    first.reset();
    EXPECT_EQ(logMessages().back(), "Closing Window");

    Window next({320, 240}, "next");
    EXPECT_EQ(logMessages().back(), "Opening Window");
    EXPECT_TRUE(next.SFMLWindow().isOpen());
}

TEST(Window, CaptionBecomesTheTitle) {
    Window window({320, 240}, "first caption");
    EXPECT_EQ(window.getCaption(), "first caption");
    EXPECT_EQ(windowTitle(testing_support::windowId(window)), "first caption");

    window.setCaption("Quillmere");
    EXPECT_EQ(window.getCaption(), "Quillmere");
    // The new title waits in the window's connection until it next talks to the server.
    sf::Event event;
    while (window.pollEvent(event)) {
    }
    EXPECT_EQ(windowTitle(testing_support::windowId(window)), "Quillmere");
}

TEST(Window, SizeIsTheOneGiven) {
    Window window({320, 240}, "");
    EXPECT_EQ(window.getSize(), (vorn::Vector<unsigned int>{320, 240}));
    EXPECT_EQ(window.SFMLWindow().getSize(), (sf::Vector2u{320, 240}));

    window.setSize({400, 300});
    EXPECT_EQ(window.getSize(), (vorn::Vector<unsigned int>{400, 300}));
}

TEST(Window, FlipClearsToTheBackgroundColour) {
    Window window({64, 48}, "");
    window.flipDisplay();
    EXPECT_EQ(captureWindow(window).getPixel(10, 10), sf::Color::Black) << "black from the start";

    const struct {
        float r, g, b;
        sf::Color expected;
    } rows[] = {
        {1.0f, 0.5f, 0.0f, {255, 127, 0}},
        {0.2f, 0.4f, 0.6f, {51, 102, 153}},
        {0.0f, 0.0f, 0.0f, {0, 0, 0}},
        // Outside [0, 1] a channel keeps the low 8 bits of the truncated product.
        {1.5f, -0.1f, 0.999f, {126, 231, 254}},
    };
    for (const auto& row : rows) {
        window.setBackgroundColor(row.r, row.g, row.b, 1.0f);
        window.flipDisplay();
        const sf::Color pixel = captureWindow(window).getPixel(10, 10);
        EXPECT_EQ((sf::Color{pixel.r, pixel.g, pixel.b}), row.expected)
            << row.r << ", " << row.g << ", " << row.b;
    }

    window.setBackgroundColor(sf::Color(10, 20, 30));
    sf::RectangleShape shape({20, 20});
    shape.setFillColor(sf::Color::Red);
    window.SFMLWindow().draw(shape);
    EXPECT_EQ(captureWindow(window).getPixel(5, 5), sf::Color::Red);
    window.flipDisplay();
    // The next frame starts on the background colour, with the last frame's drawing gone.
    EXPECT_EQ(captureWindow(window).getPixel(5, 5), sf::Color(10, 20, 30));
    EXPECT_EQ(captureWindow(window).getPixel(40, 40), sf::Color(10, 20, 30));
}

TEST(Window, FramesAreLimitedToSixtyASecond) {
    Window window({64, 48}, "");
    window.flipDisplay();
    vorn::Timer timer;
    timer.start();
    constexpr int frames = 30;
    for (int frame = 0; frame < frames; ++frame) {
        window.flipDisplay();
    }
    // 30 frames at 60 a second take half a second; allow for the limiter's rounding.
    EXPECT_GE(timer.getTime<std::chrono::milliseconds>(), 450u);
}

TEST(Window, PollEventDeliversTheWindowsEvents) {
    Window window({320, 240}, "");
    testing_support::typeKeys({"a"}, testing_support::windowId(window));
    bool keyArrived = false;
    for (int attempt = 0; attempt < 200 && !keyArrived; ++attempt) {
        sf::Event event;
        while (window.pollEvent(event)) {
            keyArrived = keyArrived ||
                         (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::A);
        }
        window.flipDisplay();
    }
    EXPECT_TRUE(keyArrived);
}

} // namespace
