// Text boxes and the heads-up display, drawn on the real window and read back.

#include "Dialog.hpp"
#include "HudDialog.hpp"

#include "Support/GameFrames.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/Scene.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using testing_support::boundsWhere;
using testing_support::drawAndCapture;
using testing_support::isLit;

namespace {

// Where a text box's glyphs should land: the laid-out string at the font's size 30, scaled by
// a third and by the camera's zoom, with its origin on `origin` in window pixels.
sf::FloatRect expectedBounds(const std::string& text, sf::Vector2f origin, float zoom) {
    const sf::Text reference(text, Resources::get<sf::Font>("assets/fonts/PlanetFont.ttf"), 30);
    const sf::FloatRect local = reference.getLocalBounds();
    const float scale = zoom / 3.0f;
    return {origin.x + local.left * scale, origin.y + local.top * scale, local.width * scale,
            local.height * scale};
}

void expectNear(const sf::IntRect& drawn, const sf::FloatRect& expected) {
    // Glyph edges are antialiased: allow a pixel and a half of blur on every side.
    constexpr float slack = 1.5f;
    EXPECT_NEAR(drawn.left, expected.left, slack);
    EXPECT_NEAR(drawn.top, expected.top, slack);
    EXPECT_NEAR(drawn.left + drawn.width, expected.left + expected.width, slack);
    EXPECT_NEAR(drawn.top + drawn.height, expected.top + expected.height, slack);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = testing_support::enterWorld<vorn::World>();
        vorn::Game::window()->setBackgroundColor(sf::Color::Black);
    }

    // Lets entities made since the last frame join the world.
    void join() { testing_support::step(); }

    vorn::observing_ptr<vorn::World> world_;
};

TEST_F(DialogTest, DrawsWhiteTextAtAThirdOfItsSizeWhereItStands) {
    const auto dialog = world_->makeEntity<Dialog>(vorn::Vector<float>(100.0f, 100.0f), "WORLD");
    join();

    const sf::Image picture = drawAndCapture();
    const auto drawn = boundsWhere(picture, isLit);
    ASSERT_TRUE(drawn.has_value());
    expectNear(*drawn, expectedBounds("WORLD", {100.0f, 100.0f}, 1.0f));

    // The glyphs' solid middles are pure white.
    bool sawWhite = false;
    for (int y = drawn->top; y < drawn->top + drawn->height; ++y) {
        for (int x = drawn->left; x < drawn->left + drawn->width; ++x) {
            sawWhite = sawWhite || picture.getPixel(x, y) == sf::Color::White;
        }
    }
    EXPECT_TRUE(sawWhite);
    EXPECT_EQ(dialog->getText(), "WORLD");
}

TEST_F(DialogTest, SetTextReplacesWhatIsShown) {
    const auto dialog = world_->makeEntity<Dialog>(vorn::Vector<float>(100.0f, 100.0f), "I");
    join();
    const auto narrow = boundsWhere(drawAndCapture(), isLit);

    dialog->setText("WIDE WORDS");
    const auto wide = boundsWhere(drawAndCapture(), isLit);

    ASSERT_TRUE(narrow.has_value());
    ASSERT_TRUE(wide.has_value());
    EXPECT_GT(wide->width, 4 * narrow->width);
    expectNear(*wide, expectedBounds("WIDE WORDS", {100.0f, 100.0f}, 1.0f));
}

TEST_F(DialogTest, LineBreakShowsTwoLines) {
    world_->makeEntity<Dialog>(vorn::Vector<float>(100.0f, 100.0f), "AB\nCD");
    join();
    const sf::Image picture = drawAndCapture();

    // Rows with lit pixels come in two runs with unlit rows between them.
    int runs = 0;
    bool inRun = false;
    for (unsigned int y = 0; y < picture.getSize().y; ++y) {
        bool lit = false;
        for (unsigned int x = 0; x < picture.getSize().x && !lit; ++x) {
            lit = isLit(picture.getPixel(x, y));
        }
        if (lit && !inRun) {
            ++runs;
        }
        inRun = lit;
    }
    EXPECT_EQ(runs, 2);
    const auto drawn = boundsWhere(picture, isLit);
    ASSERT_TRUE(drawn.has_value());
    expectNear(*drawn, expectedBounds("AB\nCD", {100.0f, 100.0f}, 1.0f));
}

TEST_F(DialogTest, HiddenTextComesBackUnchanged) {
    const auto dialog = world_->makeEntity<Dialog>(vorn::Vector<float>(50.0f, 60.0f), "HIDE ME");
    join();
    const auto before = boundsWhere(drawAndCapture(), isLit);

    dialog->setVisible(false);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(boundsWhere(drawAndCapture(), isLit).has_value());

    dialog->setVisible(true);
    const auto after = boundsWhere(drawAndCapture(), isLit);
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*before, *after);
    EXPECT_EQ(dialog->getText(), "HIDE ME");
}

TEST_F(DialogTest, DisplayStaysInTheWindowCornerWhileTheWorldCameraMovesAndZooms) {
    world_->makeEntity<HudDialog>(vorn::Vector<float>(0.0f, 0.0f), "SHIELDS");
    join();
    const sf::FloatRect corner = expectedBounds("SHIELDS", {0.0f, 0.0f}, 2.0f);

    struct CameraCase {
        vorn::Vector<float> pos;
        float zoom;
    };
    for (const CameraCase& view :
         {CameraCase{{0.0f, 0.0f}, 1.0f}, CameraCase{{300.0f, 200.0f}, 1.0f},
          CameraCase{{-120.0f, 75.0f}, 2.0f}, CameraCase{{40.0f, 40.0f}, 0.5f}}) {
        world_->camera.setPos(view.pos);
        world_->camera.setScale(view.zoom);
        const auto drawn = boundsWhere(drawAndCapture(), isLit);
        ASSERT_TRUE(drawn.has_value()) << view.pos.x << ", " << view.pos.y << " zoom " << view.zoom;
        expectNear(*drawn, corner);
    }
}

TEST_F(DialogTest, DisplayPointMapsToTwiceItsCoordinatesInTheWindow) {
    world_->makeEntity<HudDialog>(vorn::Vector<float>(150.0f, 100.0f), "HUD");
    world_->camera.setPos({500.0f, 500.0f});
    join();
    const auto drawn = boundsWhere(drawAndCapture(), isLit);
    ASSERT_TRUE(drawn.has_value());
    expectNear(*drawn, expectedBounds("HUD", {300.0f, 200.0f}, 2.0f));
}

TEST_F(DialogTest, PlainTextBoxFollowsTheWorldCamera) {
    // The counterpart of the display: an ordinary box moves with the view.
    world_->makeEntity<Dialog>(vorn::Vector<float>(400.0f, 300.0f), "MOVES");
    join();
    world_->camera.setPos({100.0f, 50.0f});
    const auto drawn = boundsWhere(drawAndCapture(), isLit);
    ASSERT_TRUE(drawn.has_value());
    expectNear(*drawn, expectedBounds("MOVES", {300.0f, 250.0f}, 1.0f));
}

TEST_F(DialogTest, DisplayIsDrawnOverWorldEntities) {
    world_->makeEntity<HudDialog>(vorn::Vector<float>(0.0f, 0.0f), "ON TOP");
    // An opaque block made later on the default layer, covering the display's corner: were the
    // display on the same layer, the block would be drawn over it.
    class Block : public vorn::Entity {
    public:
        Block()
            : vorn::Entity(
                  vorn::Vector<float>(0.0f, 0.0f),
                  testing_support::writePicture("block.png", 300, 100, sf::Color(200, 0, 0))) {}
    };
    world_->makeEntity<Block>();
    join();

    const sf::Image picture = drawAndCapture();
    EXPECT_TRUE(boundsWhere(picture, isLit).has_value());
    EXPECT_EQ(picture.getPixel(299, 99), sf::Color(200, 0, 0));
}

} // namespace
