// While a world draws, runs of images that share a texture go to SFML as one vertex array. The
// window must show exactly what drawing each image on its own shows: the game's scenes, and
// scenes where images of one texture are interleaved with other textures, text and a graphic
// that draws to the window by itself.
#include "Space/Bullet.hpp"
#include "Space/MainMenuWorld.hpp"
#include "Space/PlayerSpaceship.hpp"
#include "Space/Universe.hpp"

#include "Support/GameFrames.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/Scene.hpp"

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Graphics/SpriteBatch.hpp>
#include <Vorn/Graphics/Text.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

using testing_support::differingPixels;
using testing_support::litPixels;

sf::Image captureWith(vorn::World& world, bool batching) {
    return testing_support::captureWith(world, vorn::SpriteBatch::setEnabled, batching);
}

// A graphic of the kind a user may write: it draws an SFML shape straight onto the window.
class Block : public vorn::Graphic {
public:
    explicit Block(sf::Color colour) : colour_(colour) {}
    vorn::Vector<float> getSize() const override { return {30.0f, 12.0f}; }
    void draw(const vorn::Transform& parent, const vorn::Camera& camera) override {
        sf::RectangleShape shape({30.0f, 12.0f});
        shape.setFillColor(colour_);
        vorn::Graphic::transform(this, parent.pos, parent.rotation, camera, shape);
        vorn::Game::window()->SFMLWindow().draw(shape);
    }

private:
    sf::Color colour_;
};

class SpriteBatchTest : public testing::Test {
protected:
    void SetUp() override { testing_support::countingWindow(); }
    void TearDown() override { vorn::SpriteBatch::setEnabled(true); }
};

// Overlapping pictures of two textures in runs and alone, with text and shapes drawn by other
// means between them: the order in which they cover each other must be kept.
TEST_F(SpriteBatchTest, InterleavedTexturesTextAndShapesKeepTheirOrder) {
    const std::string red =
        testing_support::writePicture("batch-red.png", 16, 10, [](unsigned x, unsigned y) {
            return sf::Color(200, static_cast<sf::Uint8>(10 * x), static_cast<sf::Uint8>(20 * y));
        });
    const std::string blue =
        testing_support::writePicture("batch-blue.png", 10, 16, [](unsigned x, unsigned y) {
            return sf::Color(static_cast<sf::Uint8>(20 * y), static_cast<sf::Uint8>(15 * x), 220);
        });
    const std::string fontPath = "assets/fonts/PlanetFont.ttf";
    const sf::Font& font = Resources::get<sf::Font>(fontPath);
    vorn::World world;
    world.camera.setScale(1.5f);
    world.camera.setRotation(12.0f);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 400; ++i) {
        const auto entity = world.makeEntity<vorn::Entity>(
            vorn::Vector<float>(100.0f + 500.0f * unit(rng), 80.0f + 400.0f * unit(rng)));
        entity->setRotation(360.0f * unit(rng));
        entity->setLayer(i % 5 == 0 ? 1 : 0);
        // Mostly runs of one texture, broken now and then by the other, by text or by a shape.
        const float pick = unit(rng);
        if (pick < 0.7f) {
            entity->makeGraphic<vorn::Image>(Resources::get<vorn::Image>(red));
        } else if (pick < 0.85f) {
            entity->makeGraphic<vorn::Image>(Resources::get<vorn::Image>(blue));
        } else if (pick < 0.93f) {
            entity->makeGraphic<vorn::Text>(font, 14u, "batch");
        } else {
            entity->makeGraphic<Block>(sf::Color(40, 220, 40));
        }
        // A second picture on some, drawn over the first.
        if (unit(rng) < 0.2f) {
            entity->makeGraphic<vorn::Image>(Resources::get<vorn::Image>(red))
                ->setPos({4.0f, 4.0f});
        }
    }
    world.update();

    const sf::Image batched = captureWith(world, true);
    const sf::Image single = captureWith(world, false);
    EXPECT_GT(litPixels(single), 20000);
    EXPECT_EQ(differingPixels(batched, single), 0);
}

// The title screen and the game world with bullets around the ship, drawn both ways. The
// ships' animations run on clocks, so of two neighbouring pairs of draws at least one pair
// sees the same state.
TEST_F(SpriteBatchTest, TheGameScenesLookTheSame) {
    const auto menu = testing_support::enterWorld<MainMenuWorld>();
    const sf::Image menuBatched = captureWith(*menu, true);
    const sf::Image menuSingle = captureWith(*menu, false);
    EXPECT_GT(litPixels(menuSingle), 100000);
    EXPECT_EQ(differingPixels(menuBatched, menuSingle), 0);

    const auto universe = testing_support::enterWorld<Universe>();
    const vorn::Vector<float> ship = universe->getPlayer()->getPos();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 600; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * unit(rng);
        const vorn::Vector<float> direction(std::cos(angle), std::sin(angle));
        const vorn::Vector<float> offset(-250.0f + 500.0f * unit(rng),
                                         -190.0f + 380.0f * unit(rng));
        universe->makeEntity<Bullet>(ship + offset, direction * -Bullet::speed, direction,
                                     i % 2 == 0 ? "EnemyBullet" : "PlayerBullet");
    }
    testing_support::step();
    const auto drawn = testing_support::captureOnOffOn(*universe, vorn::SpriteBatch::setEnabled);
    const int before = drawn.differenceBefore();
    const int after = drawn.differenceAfter();
    EXPECT_TRUE(before == 0 || after == 0) << before << " and " << after << " pixels differ";
    EXPECT_GT(litPixels(drawn.off), 100000);
}

// Outside a world's draw nothing is held back: an image drawn on its own is on the window at
// once.
TEST_F(SpriteBatchTest, AnImageDrawnOutsideAWorldIsDrawnAtOnce) {
    const std::string path = testing_support::writePicture("batch-white.png", 6, 6);
    vorn::Image image(path);
    testing_support::clearWindow();
    image.draw(vorn::Transform{{100.0f, 100.0f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}}, vorn::Camera());
    EXPECT_EQ(testing_support::captureWindow().getPixel(102, 102), sf::Color::White);
    testing_support::clearWindow();
}

} // namespace
