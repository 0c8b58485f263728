/*
 * Fires bullets straight into a plain world and checks their motion, their type and hit box, and
 * their sound. A bullet gets its place, heading and sound when it is made, joins the world in the
 * next step() and moves from the step after that, so the motion test spends one frame before it
 * measures. The sound tests rely on a player shared through Bullet::shotPlayer(), whose voices
 * stay limited however many bullets exist.
 */
#include "Space/Bullet.hpp"

#include "Support/GameFrames.hpp"
#include "Support/InputState.hpp"
#include "Support/SpaceWorld.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::enterWorld;
using testing_support::entitiesOf;
using testing_support::ErrCapture;
using testing_support::step;

namespace {

class BulletTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::clearKeyboard();
        world = enterWorld<vorn::World>();
    }

    vorn::observing_ptr<vorn::World> world;
};

TEST_F(BulletTest, FliesAtTheShootersVelocityPlusTheMuzzleSpeedFacingItsDirection) {
    struct Case {
        vorn::Vector<float> shooterVelocity;
        vorn::Vector<float> direction;
        vorn::Vector<float> perUpdate;
        float rotation;
    };
    // The movement per update is the shooter's velocity plus twice the direction. In the last case
    // that is 0.5 + 2 * 0.6 = 1.7 across and 0.5 + 2 * 0.8 = 2.1 down. Rotation is counted
    // clockwise from straight up and follows the direction alone, so the shooter's sideways speed
    // in the first case leaves it at 0.
    const std::vector<Case> cases{
        {{1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, -2.0f}, 0.0f},
        {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}, 90.0f},
        {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 2.0f}, 180.0f},
        {{0.0f, 0.0f}, {-1.0f, 0.0f}, {-2.0f, 0.0f}, -90.0f},
        {{0.5f, 0.5f}, {0.6f, 0.8f}, {1.7f, 2.1f}, 143.130102f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("direction (" + std::to_string(c.direction.x) + ", " +
                     std::to_string(c.direction.y) + ")");
        const auto bullet = world->makeEntity<Bullet>(
            vorn::Vector<float>{100.0f, 200.0f}, c.shooterVelocity, c.direction, "PlayerBullet");
        EXPECT_NEAR(bullet->getRotation(), c.rotation, 1e-4);
        EXPECT_EQ(bullet->getPos(), (vorn::Vector<float>{100.0f, 200.0f}));
        step(); // joins, not yet moved
        EXPECT_EQ(bullet->getPos(), (vorn::Vector<float>{100.0f, 200.0f}));
        // Positions are measured from the start, so a skipped or doubled move shows up: after
        // frame 3 the last case expects (105.1, 206.3).
        for (int frame = 1; frame <= 3; ++frame) {
            step();
            EXPECT_NEAR(bullet->getPos().x, 100.0f + frame * c.perUpdate.x, 1e-4);
            EXPECT_NEAR(bullet->getPos().y, 200.0f + frame * c.perUpdate.y, 1e-4);
        }
        bullet->remove();
        step();
    }
}

TEST_F(BulletTest, CarriesTheTypeOfItsSideAndThePicturesHitBox) {
    const auto& picture = Resources::get<vorn::Image>("assets/graphics/bullet.png");
    // With an empty picture the hit box check below would pass for a zero-sized box.
    ASSERT_GT(picture.getSize().x, 0.0f);
    for (const std::string type : {"PlayerBullet", "EnemyBullet"}) {
        const auto bullet = world->makeEntity<Bullet>(vorn::Vector<float>{0.0f, 0.0f},
                                                      vorn::Vector<float>{0.0f, 0.0f},
                                                      vorn::Vector<float>{0.0f, -1.0f}, type);
        EXPECT_EQ(bullet->getTypes(), std::vector<std::string>{type});
        EXPECT_EQ(bullet->getHitbox(),
                  (vorn::Rect<double>{0.0, 0.0, picture.getSize().x, picture.getSize().y}));
        EXPECT_EQ(bullet->getGraphicList().size(), 1u);
    }
}

TEST_F(BulletTest, PlaysItsShotWhenFired) {
    const auto bullet =
        world->makeEntity<Bullet>(vorn::Vector<float>{0.0f, 0.0f}, vorn::Vector<float>{0.0f, 0.0f},
                                  vorn::Vector<float>{0.0f, -1.0f}, "EnemyBullet");
    // No step() comes first, so the shot has to start while the bullet is being made.
    EXPECT_TRUE(bullet->isShotPlaying());
}

// Thousands of bullets in flight must not use up the audio device: the newest shot is heard,
// and nothing is written to SFML's error stream.
TEST_F(BulletTest, AFreshShotIsHeardWithThousandsOfBulletsInFlight) {
    const ErrCapture err;
    for (int frame = 0; frame < 20; ++frame) {
        for (int i = 0; i < 100; ++i) {
            world->makeEntity<Bullet>(vorn::Vector<float>{400.0f, 300.0f},
                                      vorn::Vector<float>{0.0f, 0.0f},
                                      vorn::Vector<float>{1.0f, 0.0f}.rotate(i * 3.6),
                                      i % 2 == 0 ? "PlayerBullet" : "EnemyBullet");
        }
        step();
    }
    ASSERT_GE(entitiesOf<Bullet>(*world).size(), 2000u);

    // These 1000 shots are made without a frame between them, and each must be playing at once.
    // They join in the single step() below, which brings the count from 2000 to 3000.
    for (int i = 0; i < 1000; ++i) {
        const auto fresh = world->makeEntity<Bullet>(
            vorn::Vector<float>{400.0f, 300.0f}, vorn::Vector<float>{0.0f, 0.0f},
            vorn::Vector<float>{0.0f, -1.0f}, "PlayerBullet");
        ASSERT_TRUE(fresh->isShotPlaying()) << "shot " << i << " after 2000 bullets";
    }
    step();
    EXPECT_GE(entitiesOf<Bullet>(*world).size(), 3000u);
    EXPECT_LE(Bullet::shotPlayer().getVoiceCount(), Bullet::shotPlayer().getMaxVoices());
    EXPECT_EQ(err.text(), "");
}

} // namespace
