/*
 * Checks a planet from the outside: the name box it brings along, the picture and type names that
 * go with its colour, and the contact that shows its name. An entity can be used as soon as
 * makeEntity() returns, but it enters the world's list during a frame. Tests about order or
 * contact therefore run step() first, while the colour test looks straight after construction.
 * Contact is tried with a real PlayerSpaceship, then with other entities that must have no effect.
 */
#include "Space/Planet.hpp"
#include "Space/Bullet.hpp"
#include "Space/PlayerSpaceship.hpp"

#include "Dialog.hpp"

#include "Support/GameFrames.hpp"
#include "Support/InputState.hpp"
#include "Support/SpaceWorld.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using testing_support::enterWorld;
using testing_support::entitiesOf;
using testing_support::step;
using testing_support::TypedBlock;

namespace {

class PlanetTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::clearKeyboard();
        world = enterWorld<vorn::World>();
    }

    // Gives the place in the world's own list, found by address, or -1 for an entity that is not
    // in it, such as one that has yet to join.
    long indexOf(const vorn::Entity* entity) {
        const auto& list = world->getEntities();
        const auto found = std::find_if(list.begin(), list.end(), [entity](const auto& owned) {
            return owned.get() == entity;
        });
        return found == list.end() ? -1 : static_cast<long>(found - list.begin());
    }

    vorn::observing_ptr<vorn::World> world;
};

TEST_F(PlanetTest, NameBoxSitsAThirdOfFiftyAboveAndLeftOfTheCornerAndStartsHidden) {
    const auto planet = world->makeEntity<Planet>(vorn::Vector<float>{300.0f, 400.0f}, "tango-4");
    const auto box = planet->getNameDialog();
    ASSERT_TRUE(box);
    // 50 / 3 is about 16.67, so the box belongs near (283.33, 383.33). The comparison is exact:
    // the expected value is worked out in double and narrowed once, and float arithmetic could
    // differ in the last bit.
    EXPECT_EQ(box->getPos(), (vorn::Vector<float>{static_cast<float>(300.0 - 50.0 / 3.0),
                                                  static_cast<float>(400.0 - 50.0 / 3.0)}));
    EXPECT_EQ(box->getText(), "tango-4");
    EXPECT_EQ(planet->getName(), "tango-4");
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(planet->getPos(), (vorn::Vector<float>{300.0f, 400.0f}));

    // The box joins the world just before its planet, both on the default layer.
    step();
    const long boxAt = indexOf(box.get());
    // Without this check a missing box (-1) and a planet at index 0 would pass the next
    // comparison.
    ASSERT_GE(boxAt, 0);
    EXPECT_EQ(indexOf(planet.get()), boxAt + 1);
    EXPECT_EQ(box->getLayer(), 0);
    EXPECT_EQ(planet->getLayer(), 0);
}

TEST_F(PlanetTest, ColourDecidesPictureAndTypesAndAllThreeColoursOccur) {
    const std::array<const char*, 3> colourTypes{"BluePlanet", "GreenPlanet", "RedPlanet"};
    std::array<int, 3> seen{};
    // The colour is not an argument, so repetition has to bring out all three. If they are equally
    // likely, 150 planets miss one with odds of about 1 in 10^26.
    for (int i = 0; i < 150; ++i) {
        const auto planet = world->makeEntity<Planet>(vorn::Vector<float>{0.0f, 0.0f}, "p");
        const int colour = planet->getColor();
        // A colour outside 1 to 3 ends the test here, before it can index past the arrays, which
        // keep colour 1 at index 0.
        ASSERT_GE(colour, 1);
        ASSERT_LE(colour, 3);
        ++seen[static_cast<std::size_t>(colour - 1)];
        EXPECT_EQ(planet->getTypes(),
                  (std::vector<std::string>{"Planet",
                                            colourTypes[static_cast<std::size_t>(colour - 1)]}));

        // The planet shows its colour's picture: its centre pixel is that picture's.
        auto& picture = dynamic_cast<vorn::Image&>(*planet->getGraphic(0));
        const vorn::Vector<unsigned> size = picture.getTextureSize();
        const vorn::Vector<unsigned> centre{size.x / 2, size.y / 2};
        for (int other = 1; other <= 3; ++other) {
            auto& file = Resources::get<vorn::Image>("assets/graphics/planet" +
                                                     std::to_string(other) + ".png");
            // For colour 2 the three comparisons must give false, true, false. This also requires
            // the picture files to differ from each other at this pixel.
            EXPECT_EQ(picture.getPixel(centre) == file.getPixel(centre), other == colour);
        }
        EXPECT_EQ(planet->getHitbox(), (vorn::Rect<double>{0.0, 0.0, static_cast<double>(size.x),
                                                           static_cast<double>(size.y)}));
    }
    for (const int count : seen) {
        EXPECT_GT(count, 0);
    }
}

TEST_F(PlanetTest, NameShowsExactlyWhileThePlayersShipTouchesThePlanet) {
    const auto planet =
        world->makeEntity<Planet>(vorn::Vector<float>{500.0f, 500.0f}, "alpha-beta-07");
    const auto ship = world->makeEntity<PlayerSpaceship>();
    step();
    const auto box = planet->getNameDialog();

    struct Case {
        const char* name;
        vorn::Vector<float> shipAt;
        bool shown;
    };
    // One ship and one box go through the cases in this order, so the changes are tested as well:
    // appearing, staying and disappearing. The ship also reaches 8 to the right: at x = 492 it
    // ends at 500, the planet's left edge, and at 491 it ends at 499.
    const std::vector<Case> cases{
        {"far away", {90.0f, 90.0f}, false},
        {"on the planet", {520.0f, 520.0f}, true},
        {"still on it", {510.0f, 530.0f}, true},
        // The ship's box reaches 8 left of and 10 above its position: edges touching count.
        {"touching the left edge", {492.0f, 520.0f}, true},
        {"one pixel left of it", {491.0f, 520.0f}, false},
        {"back on it", {520.0f, 520.0f}, true},
        {"gone again", {300.0f, 520.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ship->setPos(c.shipAt);
        step();
        EXPECT_EQ(box->isVisible(), c.shown);
    }
}

TEST_F(PlanetTest, OtherEntitiesOverThePlanetDoNotShowItsName) {
    const auto planet =
        world->makeEntity<Planet>(vorn::Vector<float>{200.0f, 200.0f}, "disco-3-apple");
    world->makeEntity<Bullet>(vorn::Vector<float>{210.0f, 210.0f}, vorn::Vector<float>{0.0f, 2.0f},
                              vorn::Vector<float>{0.0f, -1.0f}, "PlayerBullet");
    // This block has the type name "Planet" and a bullet's, but not the ship's, and starts 5
    // inside the planet's corner.
    world->makeEntity<TypedBlock>(vorn::Vector<float>{205.0f, 205.0f},
                                  std::vector<std::string>{"EnemyBullet", "Planet"}, 10.0, 10.0);
    // The first frame lets the entities join; the second runs with them in the world.
    step();
    step();
    EXPECT_FALSE(planet->getNameDialog()->isVisible());
}

} // namespace
