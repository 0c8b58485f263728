/*
 * Checks the measured size of a text and the pixels it puts on a real window. The suite opens the
 * window and loads one font, which the tests then share. Pixel checks clear the window, draw,
 * capture it, and compare the result with the same string drawn directly by SFML at the position
 * worked out by hand.
 */
#include <Vorn/Graphics/Text.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

#include "Support/Scene.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <gtest/gtest.h>

#include <string>

using vorn::Vector;

namespace {

class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing_support::openGameWindow();
        ASSERT_TRUE(font().loadFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }

    // Built on the first call, which comes after the window is open, and kept for the whole run
    // because SFML texts refer to their font without copying it.
    static sf::Font& font() {
        static sf::Font loaded;
        return loaded;
    }

    static sf::RenderWindow& window() { return vorn::Game::window()->SFMLWindow(); }

    // What the window shows after `draw` ran on a cleared window.
    template <typename Draw>
    static sf::Image shoot(Draw draw) {
        testing_support::clearWindow();
        draw();
        return testing_support::captureWindow();
    }

    // The sizes are compared first because std::equal takes no end for `b` and would read past a
    // smaller image. Each pixel is 4 bytes.
    static bool samePixels(const sf::Image& a, const sf::Image& b) {
        return a.getSize() == b.getSize() &&
               std::equal(a.getPixelsPtr(), a.getPixelsPtr() + 4 * a.getSize().x * a.getSize().y,
                          b.getPixelsPtr());
    }

    const vorn::Camera camera;
};

TEST_F(TextTest, SizeFollowsTheStringAndNotTheDrawing) {
    vorn::Text text(font(), 30, "");
    EXPECT_EQ(text.getSize(), Vector<float>(0.0f, 0.0f));

    text.setText("Shields 100");
    const Vector<float> size = text.getSize();
    EXPECT_GT(size.x, 60.0f);
    EXPECT_GT(size.y, 15.0f);
    EXPECT_EQ(text.getText(), "Shields 100");

    text.setText("Shields 100 Score 12");
    EXPECT_GT(text.getSize().x, size.x);
    const Vector<float> longer = text.getSize();

    vorn::Camera zoomed;
    zoomed.setScale(2.0f);
    zoomed.setRotation(30.0f);
    text.setRotation(45.0f);
    // Zoom, rotation and parent all change what appears on screen, yet the size must stay in the
    // text's own units.
    text.draw(vorn::Transform({100.0f, 50.0f}, 90.0f, {0.0f, 0.0f}, {1.0f, 1.0f}), zoomed);
    EXPECT_EQ(text.getSize(), longer);
}

TEST_F(TextTest, DrawsAtItsPlaceRelativeToTheParentInItsColour) {
    const sf::Color gold(250, 200, 40);
    vorn::Text text(font(), 24, "Score 7");
    EXPECT_EQ(text.getColor(), sf::Color::White);
    text.setColor(gold);
    EXPECT_EQ(text.getColor(), gold);
    text.setPos({10.0f, 5.0f});

    const vorn::Transform parent({100.0f, 50.0f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f});
    const sf::Image drawn = shoot([&] { text.draw(parent, camera); });

    sf::Text expected("Score 7", font(), 24);
    expected.setFillColor(gold);
    // Parent (100, 50) plus the text's own (10, 5), with no rotation or scaling.
    expected.setPosition(110.0f, 55.0f);
    const sf::Image reference = shoot([&] { window().draw(expected); });

    // Two blank captures would also match, so something must have been drawn.
    EXPECT_FALSE(testing_support::allBlack(drawn));
    EXPECT_TRUE(samePixels(drawn, reference));

    // Not relative to the parent: the text's own position is a world position.
    text.setRelativeToParent(false);
    expected.setPosition(10.0f, 5.0f);
    // The two shots may run in either order, which is harmless since each clears the window first.
    EXPECT_TRUE(samePixels(shoot([&] { text.draw(parent, camera); }),
                           shoot([&] { window().draw(expected); })));
}

} // namespace
