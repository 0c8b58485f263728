// The map overlay: its three modes cycled by presses of M, its place in the window's
// bottom-right corner, and its independence from the world's camera.

#include "Space/Minimap.hpp"

#include "Support/GameFrames.hpp"
#include "Support/InputState.hpp"
#include "Support/Scene.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <string>

using testing_support::drawAndCapture;
using testing_support::step;

namespace {

void pressM() {
    step([] { vorn::Keyboard::setKeyPressed(sf::Keyboard::M); });
    step([] { vorn::Keyboard::setKeyReleased(sf::Keyboard::M); });
}

vorn::Vector<float> pictureSize(const char* path) {
    return vorn::Vector<float>(Resources::get<vorn::Image>(path).getTextureSize());
}

class MinimapTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::clearKeyboard();
        world_ = testing_support::enterWorld<vorn::World>();
        vorn::Game::window()->setBackgroundColor(sf::Color::Black);
        minimap_ = world_->makeEntity<Minimap>();
        step();
    }

    void TearDown() override { testing_support::clearKeyboard(); }

    bool firstShown() const { return minimap_->getGraphic(0)->isVisible(); }
    bool secondShown() const { return minimap_->getGraphic(1)->isVisible(); }

    // The overlay drawn in the bottom-right corner shows `path` at twice its size, blended over
    // the black window.
    void expectPictureInCorner(const sf::Image& window, const char* path) const {
        const vorn::Image& picture = Resources::get<vorn::Image>(path);
        const vorn::Vector<unsigned int> size = picture.getTextureSize();
        const unsigned int left = testing_support::windowWidth - 2 * size.x;
        const unsigned int top = testing_support::windowHeight - 2 * size.y;
        int visible = 0;
        for (unsigned int y = 0; y < size.y; y += 3) {
            for (unsigned int x = 0; x < size.x; x += 3) {
                const sf::Color texel = picture.getPixel({x, y});
                const auto blended = [&](sf::Uint8 channel) { return channel * texel.a / 255; };
                // Each texel covers a block of 2 x 2 window pixels.
                const sf::Color drawn = window.getPixel(left + 2 * x + 1, top + 2 * y + 1);
                ASSERT_NEAR(drawn.r, blended(texel.r), 2) << path << " texel " << x << ", " << y;
                ASSERT_NEAR(drawn.g, blended(texel.g), 2) << path << " texel " << x << ", " << y;
                ASSERT_NEAR(drawn.b, blended(texel.b), 2) << path << " texel " << x << ", " << y;
                visible += texel.a > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(visible, 0) << path << " has nothing to show";
    }

    vorn::observing_ptr<vorn::World> world_;
    vorn::observing_ptr<Minimap> minimap_;
};

TEST_F(MinimapTest, EachPressOfMMovesToTheNextMode) {
    struct Row {
        int mode;
        bool first;
        bool second;
    };
    // Before any press, then after each of four presses.
    const Row rows[] = {
        {0, false, false}, {1, true, false}, {2, false, true}, {0, false, false}, {1, true, false}};
    for (std::size_t press = 0; press < std::size(rows); ++press) {
        if (press > 0) {
            pressM();
        }
        EXPECT_EQ(minimap_->getMode(), rows[press].mode) << "after " << press << " presses";
        EXPECT_EQ(firstShown(), rows[press].first) << "after " << press << " presses";
        EXPECT_EQ(secondShown(), rows[press].second) << "after " << press << " presses";
    }
}

TEST_F(MinimapTest, PressShowsItsEffectInTheSameFrame) {
    step([] { vorn::Keyboard::setKeyPressed(sf::Keyboard::M); });
    EXPECT_EQ(minimap_->getMode(), 1);
    EXPECT_TRUE(firstShown());
}

TEST_F(MinimapTest, HoldingMDownChangesNothingAfterTheFirstFrame) {
    step([] { vorn::Keyboard::setKeyPressed(sf::Keyboard::M); });
    testing_support::steps(10);
    EXPECT_EQ(minimap_->getMode(), 1);
    // Key repeat while held is no new press either.
    step([] { vorn::Keyboard::setKeyPressed(sf::Keyboard::M); });
    EXPECT_EQ(minimap_->getMode(), 1);
}

TEST_F(MinimapTest, NothingIsDrawnAtTheStart) {
    EXPECT_FALSE(testing_support::boundsWhere(drawAndCapture(), [](sf::Color colour) {
                     return colour != sf::Color::Black;
                 }).has_value());
}

TEST_F(MinimapTest, ShownPictureSitsInTheBottomRightCornerAtTwiceItsSize) {
    const vorn::Vector<float> window(testing_support::windowWidth, testing_support::windowHeight);
    const vorn::Vector<float> first = pictureSize(Minimap::firstPicturePath);
    const vorn::Vector<float> second = pictureSize(Minimap::secondPicturePath);

    // The frame of the press places the picture by its size before any draw, its pixel size.
    step([] { vorn::Keyboard::setKeyPressed(sf::Keyboard::M); });
    EXPECT_EQ(minimap_->getPos(), window - first);
    // From the next frame on its size is the drawn one, twice as large.
    step([] { vorn::Keyboard::setKeyReleased(sf::Keyboard::M); });
    EXPECT_EQ(minimap_->getPos(), window - first * 2.0f);
    expectPictureInCorner(drawAndCapture(), Minimap::firstPicturePath);

    pressM();
    EXPECT_EQ(minimap_->getPos(), window - second * 2.0f);
    expectPictureInCorner(drawAndCapture(), Minimap::secondPicturePath);
}

TEST_F(MinimapTest, WorldCameraDoesNotMoveTheOverlay) {
    pressM();
    step();
    for (const float zoom : {1.0f, 2.0f, 0.5f}) {
        world_->camera.setPos({350.0f, -220.0f});
        world_->camera.setScale(zoom);
        step();
        expectPictureInCorner(drawAndCapture(), Minimap::firstPicturePath);
    }
}

} // namespace
