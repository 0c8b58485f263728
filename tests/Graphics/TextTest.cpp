/*
 * Checks vorn::Text by measuring it and by comparing pictures. The same string is drawn once
 * through vorn::Text and once as a plain sf::Text placed by hand, and the two captures must match
 * in every byte. Both go through the one game window, so it must be open and the shared font
 * loaded before the first test runs. The UTF-8 tests also read the string back, to see how broken
 * input was stored.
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
#include <string_view>

using vorn::Vector;

namespace {

class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing_support::openGameWindow();
        ASSERT_TRUE(font().loadFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }

    // Built on the first call and kept until the program ends: sf::Text holds only a pointer to
    // its font, so the font must outlive the texts that use it.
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

    static bool samePixels(const sf::Image& a, const sf::Image& b) {
        // The sizes are compared first because std::equal takes its length from `a` alone and
        // would read past the end of a smaller `b`. A pixel is four bytes, so 10 x 10 pixels make
        // 400.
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
    // The parent's (100, 50) plus the text's own (10, 5).
    expected.setPosition(110.0f, 55.0f);
    const sf::Image reference = shoot([&] { window().draw(expected); });

    // Two blank captures would be equal too, so the match below counts only if something was
    // drawn.
    EXPECT_FALSE(testing_support::allBlack(drawn));
    EXPECT_TRUE(samePixels(drawn, reference));

    // Not relative to the parent: the text's own position is a world position.
    text.setRelativeToParent(false);
    expected.setPosition(10.0f, 5.0f);
    // C++ leaves the order of these two arguments open. Either order works, as each shot clears
    // the window before it draws.
    EXPECT_TRUE(samePixels(shoot([&] { text.draw(parent, camera); }),
                           shoot([&] { window().draw(expected); })));
}

TEST_F(TextTest, Utf8StringDrawsTheGlyphsOfItsCodePoints) {
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x80\x93 Zo\xC3\xAB \xE2\x98\x85 5\xE2\x82\xAC";
    vorn::Text text(font(), 30, "");
    text.setUtf8String(utf8);
    EXPECT_EQ(text.getUtf8String(), utf8);

    // The same code points, laid out by SFML itself: the same size and the same pixels.
    const sf::Uint32 codePoints[] = {'C', 'a',  'f', 0xE9,   ' ', 0x2013, ' ',    'Z',
                                     'o', 0xEB, ' ', 0x2605, ' ', '5',    0x20AC, 0};
    sf::Text expected(sf::String(codePoints), font(), 30);
    const sf::FloatRect bounds = expected.getLocalBounds();
    EXPECT_EQ(text.getSize(), Vector<float>(bounds.width, bounds.height));
    const sf::Image drawn = shoot([&] { text.draw(vorn::Transform(), camera); });
    EXPECT_FALSE(testing_support::allBlack(drawn));
    EXPECT_TRUE(samePixels(drawn, shoot([&] { window().draw(expected); })));

    // Read a byte at a time, the same bytes make more, other glyphs.
    vorn::Text bytewise(font(), 30, utf8);
    // 23 bytes against 15 code points.
    EXPECT_NE(bytewise.getSize().x, text.getSize().x);
}

TEST_F(TextTest, Utf8StringShowsBrokenBytesAsReplacementCharacters) {
    vorn::Text text(font(), 30, "");
    // A stray continuation byte, a two-byte sequence broken by ASCII, and one cut short at the end.
    text.setUtf8String("a\x80"
                       "b\xC3("
                       "c\xE2\x82");
    // Each broken sequence gives one U+FFFD (EF BF BD), even the two bytes E2 82, and the "(" that
    // broke the second one is kept.
    EXPECT_EQ(text.getUtf8String(), "a\xEF\xBF\xBD"
                                    "b\xEF\xBF\xBD("
                                    "c\xEF\xBF\xBD");
    // A view that ends before the string does is read no further.
    const std::string longer = "ok\xC3\xA9";
    // The view holds o, k and C3, while A9 still lies right behind it in memory.
    text.setUtf8String(std::string_view(longer).substr(0, 3));
    EXPECT_EQ(text.getUtf8String(), "ok\xEF\xBF\xBD");
}

} // namespace
