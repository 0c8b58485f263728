// Images that lie wholly outside the window are not handed to SFML. That must change nothing
// that can be seen or asked: the same pixels as drawing everything (in scattered scenes under
// turned and zoomed cameras, and in the game's own world), the transform still written, and
// animations still running while off the screen.
#include "Space/Bullet.hpp"
#include "Space/PlayerSpaceship.hpp"
#include "Space/Universe.hpp"

#include "Support/GameFrames.hpp"
#include "Support/ManualClock.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/Scene.hpp"

#include <Vorn/Graphics/FrameList.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::differingPixels;
using testing_support::litPixels;

sf::Image captureWith(vorn::World& world, bool culling) {
    return testing_support::captureWith(world, vorn::Image::setCulling, culling);
}

class CullingTest : public testing::Test {
protected:
    void SetUp() override { testing_support::countingWindow(); }
    void TearDown() override { vorn::Image::setCulling(true); }
};

struct CameraCase {
    const char* name;
    vorn::Vector<float> pos;
    float rotation;
    float scale;
};

// Hundreds of small, turned, scaled and flipped pictures strewn over the window, across its
// edges and just outside them (some a fraction of a pixel away): everything that is drawn with
// culling must be drawn the same without it, and the other way round.
TEST_F(CullingTest, ScatteredScenesDrawTheSamePixelsWithAndWithoutCulling) {
    const std::string path =
        testing_support::writePicture("culling-stripes.png", 9, 5, [](unsigned x, unsigned y) {
            return sf::Color(static_cast<sf::Uint8>(40 + 20 * x),
                             static_cast<sf::Uint8>(60 + 35 * y), 200);
        });
    const CameraCase cameras[] = {
        {"plain", {0.0f, 0.0f}, 0.0f, 1.0f},
        {"zoomed by two", {0.0f, 0.0f}, 0.0f, 2.0f},
        {"turned and zoomed out", {30.0f, -20.0f}, 33.0f, 0.5f},
        {"moved and zoomed by 1.37", {-17.25f, 11.5f}, 0.0f, 1.37f},
    };
    for (const CameraCase& camera : cameras) {
        SCOPED_TRACE(camera.name);
        vorn::World world;
        world.camera.setPos(camera.pos);
        world.camera.setRotation(camera.rotation);
        world.camera.setScale(camera.scale);
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> x(-60.0f, 860.0f);
        std::uniform_real_distribution<float> y(-60.0f, 660.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const vorn::Image& picture = Resources::get<vorn::Image>(path);
        for (int i = 0; i < 1500; ++i) {
            const auto entity = world.makeEntity<vorn::Entity>(vorn::Vector<float>(x(rng), y(rng)));
            entity->setRotation(unit(rng) < 0.5f ? 0.0f : 360.0f * unit(rng));
            const auto image = entity->makeGraphic<vorn::Image>(picture);
            image->setPos({unit(rng) * 4.0f, 0.0f});
            image->setOrigin({unit(rng) * 9.0f, unit(rng) * 5.0f});
            image->setScale({(unit(rng) < 0.2f ? -1.0f : 1.0f) * (0.5f + 2.0f * unit(rng)),
                             0.5f + 2.0f * unit(rng)});
        }
        // Just inside each edge of the window, by a fraction of a pixel, and just outside it, by
        // less than a pixel and by a little more.
        for (const float gap : {-0.45f, -0.2f, -0.05f, 0.01f, 0.4f, 0.99f, 1.5f}) {
            for (const vorn::Vector<float> pos : {vorn::Vector<float>(-9.0f - gap, 300.0f),
                                                  vorn::Vector<float>(800.0f + gap, 300.0f),
                                                  vorn::Vector<float>(400.0f, -5.0f - gap),
                                                  vorn::Vector<float>(400.0f, 600.0f + gap)}) {
                world.makeEntity<vorn::Entity>(pos)->makeGraphic<vorn::Image>(picture);
            }
        }
        world.update();

        const sf::Image culled = captureWith(world, true);
        const sf::Image everything = captureWith(world, false);
        EXPECT_GT(litPixels(everything), 10000);
        EXPECT_EQ(differingPixels(culled, everything), 0);
    }
}

// The game's own world with bullets in flight inside, across and far outside the view. The
// enemies' and the ship's animations run on clocks, so a frame may change between two draws;
// of two neighbouring pairs of draws at least one pair sees the same state.
TEST_F(CullingTest, TheGameWorldDrawsTheSamePixelsWithAndWithoutCulling) {
    const auto universe = testing_support::enterWorld<Universe>();
    const vorn::Vector<float> ship = universe->getPlayer()->getPos();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 400; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * unit(rng);
        const vorn::Vector<float> direction(std::cos(angle), std::sin(angle));
        // The zoomed view reaches 200 x 150 world units from the ship; these straddle its edges.
        const vorn::Vector<float> offset(-260.0f + 520.0f * unit(rng),
                                         -200.0f + 400.0f * unit(rng));
        universe->makeEntity<Bullet>(ship + offset, direction * -Bullet::speed, direction,
                                     "EnemyBullet");
        universe->makeEntity<Bullet>(ship + direction * (3000.0f + 1000.0f * unit(rng)),
                                     vorn::Vector<float>(0.0f, 0.0f), direction, "PlayerBullet");
    }
    testing_support::step();

    const auto drawn = testing_support::captureOnOffOn(*universe, vorn::Image::setCulling);
    const int before = drawn.differenceBefore();
    const int after = drawn.differenceAfter();
    EXPECT_TRUE(before == 0 || after == 0) << before << " and " << after << " pixels differ";
    EXPECT_GT(litPixels(drawn.off), 100000);
}

// A picture drawn far outside the window still gets its transform: its size after the draw
// includes the camera's zoom, exactly as if it had been drawn.
TEST_F(CullingTest, AnImageOffTheScreenStillTakesItsTransform) {
    const std::string path = testing_support::writePicture("culling-block.png", 8, 4);
    vorn::World world;
    world.camera.setScale(2.0f);
    const auto entity = world.makeEntity<vorn::Entity>(vorn::Vector<float>(-5000.0f, 7000.0f));
    const auto image = entity->makeGraphic<vorn::Image>(path);
    image->setRotation(90.0f);
    world.update();
    EXPECT_FLOAT_EQ(image->getSize().x, 8.0f);
    world.draw();
    EXPECT_NEAR(image->getSize().x, 8.0f, 1e-3f);
    EXPECT_NEAR(image->getSize().y, 16.0f, 1e-3f);
    testing_support::clearWindow();
}

// A draw that finds a picture off the screen leaves the transform for the sprite to take when it
// is next asked: whatever comes after the draw must see it as if it had been written at once.
TEST_F(CullingTest, WhatFollowsADrawOffTheScreenSeesItsTransform) {
    const std::string path = testing_support::writePicture("culling-later.png", 8, 4);
    struct Case {
        const char* name;
        std::function<vorn::Vector<float>(vorn::Image&)> sizeAfterTheDraw;
        vorn::Vector<float> expected;
    };
    const std::vector<Case> cases{
        {"its size", [](vorn::Image& image) { return image.getSize(); }, {16.0f, 8.0f}},
        {"a size set after the draw",
         [](vorn::Image& image) {
             image.setSize({4.0f, 4.0f});
             return image.getSize();
         },
         {4.0f, 4.0f}},
        {"a copy's size",
         [](vorn::Image& image) { return vorn::Image(image).getSize(); },
         {16.0f, 8.0f}},
    };
    for (const Case& c : cases) {
        vorn::World world;
        world.camera.setScale(2.0f);
        const auto entity = world.makeEntity<vorn::Entity>(vorn::Vector<float>(-5000.0f, 7000.0f));
        const auto image = entity->makeGraphic<vorn::Image>(path);
        world.update();
        world.draw();
        const vorn::Vector<float> size = c.sizeAfterTheDraw(*image);
        EXPECT_NEAR(size.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(size.y, c.expected.y, 1e-3f) << c.name;
    }
    testing_support::clearWindow();
}

// Whether a picture may show depends on its clip: one whose clip grows into the window after a
// draw found it outside must be drawn.
TEST_F(CullingTest, APictureWhoseClipGrowsIntoTheWindowIsDrawn) {
    const std::string path = testing_support::writePicture("culling-wide.png", 64, 4);
    // Its clip is chosen before the picture is loaded, which keeps it.
    vorn::Image narrow;
    narrow.setClip({0, 0, 4, 4});
    narrow.load(path);
    vorn::World world;
    const auto entity = world.makeEntity<vorn::Entity>(vorn::Vector<float>(-40.0f, 100.0f));
    const auto image = entity->makeGraphic<vorn::Image>(narrow);
    world.update();
    testing_support::clearWindow();
    world.draw();
    EXPECT_EQ(litPixels(testing_support::captureWindow()), 0);

    image->setClip({0, 0, 64, 4});
    testing_support::clearWindow();
    world.draw();
    EXPECT_EQ(litPixels(testing_support::captureWindow()), 24 * 4);
    testing_support::clearWindow();
}

// An animation far outside the window keeps stepping through its frames.
TEST_F(CullingTest, AnAnimationOffTheScreenKeepsRunning) {
    testing_support::ManualClock clock;
    const std::string path =
        testing_support::writePicture("culling-sheet.png", 20, 4, [](unsigned x, unsigned) {
            return sf::Color(static_cast<sf::Uint8>(x * 10), 0, 0);
        });
    vorn::World world;
    const auto entity = world.makeEntity<vorn::Entity>(vorn::Vector<float>(9000.0f, 9000.0f));
    const auto frames = entity->makeGraphic<vorn::FrameList>(
        vorn::Image(path), vorn::Vector<unsigned>{4u, 4u}, vorn::Vector<unsigned>{0u, 0u});
    frames->add("run", {0, 1, 2, 3, 4}, std::chrono::milliseconds{5});
    frames->select("run", true);
    frames->start();
    world.update();
    world.draw();
    const unsigned first = frames->getClip().x;
    clock.advance(std::chrono::milliseconds{20});
    world.draw();
    EXPECT_NE(frames->getClip().x, first);
    testing_support::clearWindow();
}

// An entity that draws its own way, and while doing so turns the camera, moves another entity
// or changes another's picture: the world draws what comes after it as the changed scene
// shows it, exactly as it would with every entity drawn.
TEST_F(CullingTest, WhatAnEntitysDrawChangesIsDrawnAfterIt) {
    const std::string path =
        testing_support::writePicture("culling-changes.png", 40, 40, sf::Color::Green);
    class Meddler : public vorn::Entity {
    public:
        explicit Meddler(std::function<void()> meddle)
            : vorn::Entity(vorn::Vector<float>(0.0f, 0.0f)), meddle_(std::move(meddle)) {}
        void draw(const vorn::Camera& camera) override {
            vorn::Entity::draw(camera);
            meddle_();
        }

    private:
        std::function<void()> meddle_;
    };
    struct Case {
        const char* name;
        std::function<void(vorn::World&, vorn::Entity& after)> meddle;
    };
    const std::vector<Case> cases{
        {"the camera moves onto it",
         [](vorn::World& world, vorn::Entity&) {
             world.camera.setPos({3000.0f, 3000.0f});
         }},
        {"the camera zooms out to it",
         [](vorn::World& world, vorn::Entity&) { world.camera.setScale(0.1f); }},
        {"it is moved into view",
         [](vorn::World&, vorn::Entity& after) {
             after.setPos({50.0f, 60.0f});
         }},
        {"its picture is moved into view",
         [](vorn::World&, vorn::Entity& after) {
             after.getGraphic(0)->setPos({-3200.0f, -3100.0f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto capture = [&](bool culling) {
            vorn::World world;
            // One entity before the meddler, one after it: only the one after sees the change.
            const auto before =
                world.makeEntity<vorn::Entity>(vorn::Vector<float>(3300.0f, 3200.0f));
            vorn::observing_ptr<vorn::Entity> after;
            bool done = false;
            world.makeEntity<Meddler>([&world, &after, &done, &c] {
                if (!done) {
                    done = true;
                    c.meddle(world, *after);
                }
            });
            after = world.makeEntity<vorn::Entity>(vorn::Vector<float>(3300.0f, 3200.0f));
            before->makeGraphic<vorn::Image>(path);
            after->makeGraphic<vorn::Image>(path);
            world.update();
            return captureWith(world, culling);
        };
        const sf::Image culled = capture(true);
        const sf::Image everything = capture(false);
        EXPECT_GT(litPixels(everything), 0);
        EXPECT_EQ(differingPixels(culled, everything), 0);
    }
}

// An image whose entity the world leaves out of a draw, being out of view, still reports the
// size of that draw's placement, whatever changes after it: the camera, the entity's turn, the
// image's own transform, its visibility, the world it is in.
TEST_F(CullingTest, AnImageLeftOutOfADrawReportsThatDrawsPlacement) {
    static vorn::observing_ptr<vorn::World> elsewhere;
    const std::string path = testing_support::writePicture("culling-left-out.png", 8, 4);
    struct Case {
        const char* name;
        std::function<void(vorn::World&, vorn::Entity&, vorn::Image&)> afterTheDraw;
    };
    const std::vector<Case> cases{
        {"nothing", [](vorn::World&, vorn::Entity&, vorn::Image&) {}},
        {"the camera zooms",
         [](vorn::World& world, vorn::Entity&, vorn::Image&) { world.camera.setScale(5.0f); }},
        {"the camera turns",
         [](vorn::World& world, vorn::Entity&, vorn::Image&) { world.camera.setRotation(90.0f); }},
        {"the entity turns",
         [](vorn::World&, vorn::Entity& entity, vorn::Image&) { entity.setRotation(90.0f); }},
        {"the entity is set anew",
         [](vorn::World&, vorn::Entity& entity, vorn::Image&) {
             entity.setTransform(vorn::Transform({1.0f, 2.0f}, 90.0f, {0.0f, 0.0f}, {1.0f, 1.0f}));
         }},
        {"the image turns and grows",
         [](vorn::World&, vorn::Entity&, vorn::Image& image) {
             image.setRotation(90.0f);
             image.setScale(3.0f);
         }},
        {"the image is hidden",
         [](vorn::World&, vorn::Entity&, vorn::Image& image) { image.setVisible(false); }},
        {"the entity moves to a world that has not drawn, and its own draws again",
         [](vorn::World& world, vorn::Entity& entity, vorn::Image&) {
             world.moveEntity(elsewhere, vorn::observing_ptr<vorn::Entity>(&entity));
             world.draw();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorn::World other;
        elsewhere = vorn::observing_ptr<vorn::World>(&other);
        vorn::World world;
        world.camera.setScale(2.0f);
        const auto entity = world.makeEntity<vorn::Entity>(vorn::Vector<float>(-5000.0f, 7000.0f));
        const auto image = entity->makeGraphic<vorn::Image>(path);
        image->setRotation(90.0f);
        world.update();
        world.draw();
        c.afterTheDraw(world, *entity, *image);
        EXPECT_NEAR(image->getSize().x, 8.0f, 1e-3f);
        EXPECT_NEAR(image->getSize().y, 16.0f, 1e-3f);
    }
    testing_support::clearWindow();
}

// An entity that joined after the world's last draw has not been drawn: its image still reports
// the placement it had, not one of a draw it missed.
TEST_F(CullingTest, AnEntityThatJoinedAfterTheLastDrawWasNotPlacedByIt) {
    const std::string path = testing_support::writePicture("culling-joined.png", 8, 4);
    vorn::World world;
    world.camera.setScale(2.0f);
    world.update();
    world.draw();
    const auto entity = world.makeEntity<vorn::Entity>(vorn::Vector<float>(-5000.0f, 7000.0f));
    const auto image = entity->makeGraphic<vorn::Image>(path);
    world.update();
    EXPECT_EQ(image->getSize(), (vorn::Vector<float>{8.0f, 4.0f}));
    world.draw();
    EXPECT_NEAR(image->getSize().x, 16.0f, 1e-3f);
    testing_support::clearWindow();
}

// A class derived from Image may place itself its own way: the world can't tell where it lands
// and draws its entity every time. Here the picture reports a position in view while its own
// transform lies far outside it.
TEST_F(CullingTest, AnImageOfADerivedClassIsDrawnWhereverItsEntityStands) {
    const std::string path =
        testing_support::writePicture("culling-derived.png", 6, 6, sf::Color::Red);
    class Redirected : public vorn::Image {
    public:
        using vorn::Image::Image;
        vorn::Vector<float> getPos() const override { return {-3900.0f, -3900.0f}; }
    };
    vorn::World world;
    const auto entity = world.makeEntity<vorn::Entity>(vorn::Vector<float>(4000.0f, 4000.0f));
    entity->makeGraphic<Redirected>(path);
    world.update();
    const sf::Image culled = captureWith(world, true);
    const sf::Image everything = captureWith(world, false);
    EXPECT_EQ(litPixels(everything), 36);
    EXPECT_EQ(differingPixels(culled, everything), 0);
}

} // namespace
