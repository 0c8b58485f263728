/*
 * Checks how enemies start, move, turn, fire and die, first in a plain world and then in a
 * Universe, which supplies the player they aim at. Time is driven by hand: a test advances the
 * ManualClock or offsets one enemy's fire timer, then calls step() so that the enemy's update sees
 * the new time. The order matters, because an entity made by a test joins in one frame and acts
 * from the next. Within an update the enemy fires from where it stands, using its previous
 * velocity, before it moves on.
 */
#include "Space/Enemy.hpp"
#include "Space/Bullet.hpp"
#include "Space/PlayerSpaceship.hpp"
#include "Space/Universe.hpp"

#include "Support/GameFrames.hpp"
#include "Support/InputState.hpp"
#include "Support/ManualClock.hpp"
#include "Support/SpaceWorld.hpp"

#include <Vorn/System/World.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using testing_support::enterWorld;
using testing_support::entitiesOf;
using testing_support::step;

namespace {

using namespace std::chrono_literals;

// Turns degrees into radians for std::sin and std::cos, so 90 * degrees is pi / 2.
constexpr double degrees = 3.14159265358979323846 / 180.0;

// Enemies in a plain world, where there is no player to aim at.
class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::clearKeyboard();
        world = enterWorld<vorn::World>();
    }

    testing_support::ManualClock clock;
    vorn::observing_ptr<vorn::World> world;
};

TEST_F(EnemyTest, StartsAnywhereInThePlayFieldWithAnyHeading) {
    // Each extreme starts at the opposite end of its range, so the first enemy replaces it.
    float lowestX = 1000.0f, highestX = 0.0f, lowestR = 360.0f, highestR = 0.0f;
    for (int i = 0; i < 400; ++i) {
        const auto enemy = world->makeEntity<Enemy>();
        const vorn::Vector<float> pos = enemy->getPos();
        ASSERT_GE(pos.x, 0.0f);
        ASSERT_LT(pos.x, 1000.0f);
        ASSERT_GE(pos.y, 0.0f);
        ASSERT_LT(pos.y, 1000.0f);
        const float r = enemy->getRotation();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 360.0f);
        // The heading is "up" turned by the rotation.
        EXPECT_NEAR(enemy->getDirection().x, std::sin(r * degrees), 1e-5);
        // The minus is there because y grows downward: rotation 0 gives (0, -1), which is up.
        EXPECT_NEAR(enemy->getDirection().y, -std::cos(r * degrees), 1e-5);
        lowestX = std::min(lowestX, pos.x);
        highestX = std::max(highestX, pos.x);
        lowestR = std::min(lowestR, r);
        highestR = std::max(highestR, r);
        EXPECT_EQ(enemy->getHealth(), 1);
        EXPECT_EQ(enemy->getHitType(), "PlayerBullet");
        EXPECT_TRUE(enemy->getTypes().empty());
        EXPECT_EQ(enemy->getHitbox(), (vorn::Rect<double>{0.0, 0.0, 16.0, 20.0}));
        EXPECT_FALSE(enemy->getTarget());
        enemy->remove();
    }
    // Spread over the whole field and the whole circle, not bunched in a corner.
    EXPECT_LT(lowestX, 50.0f);
    // The margins are wide enough for random draws. If x is uniform, the chance that 400 enemies
    // all miss the outer 50 of 1000 units is 0.95 to the power 400, about one in a billion.
    EXPECT_GT(highestX, 950.0f);
    EXPECT_LT(lowestR, 20.0f);
    EXPECT_GT(highestR, 340.0f);
}

TEST_F(EnemyTest, MovesOneUnitPerUpdateAlongItsHeading) {
    struct Case {
        float rotation;
        vorn::Vector<float> perUpdate;
    };
    for (const auto& c :
         {Case{0.0f, {0.0f, -1.0f}}, Case{90.0f, {1.0f, 0.0f}}, Case{180.0f, {0.0f, 1.0f}},
          Case{270.0f, {-1.0f, 0.0f}}, Case{45.0f, {0.70710678f, -0.70710678f}}}) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation));
        const auto enemy = world->makeEntity<Enemy>();
        // The random start is overwritten before the enemy joins. Setting the rotation must also
        // turn the heading, since the movement below is checked against it.
        enemy->setRotation(c.rotation);
        enemy->setPos({500.0f, 500.0f});
        step(); // joins
        for (int frame = 1; frame <= 3; ++frame) {
            step();
            EXPECT_NEAR(enemy->getPos().x, 500.0f + frame * c.perUpdate.x, 1e-4f);
            EXPECT_NEAR(enemy->getPos().y, 500.0f + frame * c.perUpdate.y, 1e-4f);
            EXPECT_NEAR(enemy->getVelocity().x, c.perUpdate.x, 1e-6f);
            EXPECT_NEAR(enemy->getVelocity().y, c.perUpdate.y, 1e-6f);
        }
        enemy->remove();
        step();
    }
}

TEST_F(EnemyTest, TurnsToANewRandomHeadingOnlyAfterMoreThanFiveSeconds) {
    std::set<float> headings;
    for (int i = 0; i < 5; ++i) {
        const auto enemy = world->makeEntity<Enemy>();
        step();
        const float heading = enemy->getRotation();
        // The limit is strict: at exactly 5 s the heading must stay, and the extra millisecond
        // below tips it over. This works because a plain frame does not move the manual clock.
        clock.advance(5s);
        step();
        EXPECT_EQ(enemy->getRotation(), heading);

        clock.advance(1ms);
        step();
        EXPECT_EQ(enemy->getTurnTimer().getTime(), 0ns) << "the five seconds start over";
        headings.insert(enemy->getRotation());
        const float r = enemy->getRotation();
        EXPECT_NEAR(enemy->getDirection().x, std::sin(r * degrees), 1e-4);
        EXPECT_NEAR(enemy->getDirection().y, -std::cos(r * degrees), 1e-4);
        enemy->remove();
        step();
    }
    // New draws each time, not one fixed heading.
    EXPECT_GT(headings.size(), 1u);
}

TEST_F(EnemyTest, WithoutAPlayerItNeitherAimsNorFires) {
    const auto enemy = world->makeEntity<Enemy>();
    // The ship stands 10 units away, well within firing range, so what keeps the enemy quiet is
    // the missing target. Enemies do not search the world for a player.
    world->makeEntity<PlayerSpaceship>()->setPos(enemy->getPos() +
                                                 vorn::Vector<float>{10.0f, 0.0f});
    step();
    for (int i = 0; i < 3; ++i) {
        enemy->getFireTimer().offset(1000ms);
        step();
    }
    EXPECT_FALSE(enemy->getTarget());
    EXPECT_TRUE(entitiesOf<Bullet>(*world).empty());
}

// Firing needs the Universe, whose player the enemies aim at.
class EnemyInUniverseTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::clearKeyboard();
        universe = enterWorld<Universe>();
        player = universe->getPlayer();
        // Every enemy far away and out of range, the first one brought back by each test.
        auto enemies = entitiesOf<Enemy>(*universe);
        // The 1000 unit spacing keeps the enemies from overlapping, and at one unit per frame they
        // cannot come into range during a test.
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            enemies[i]->setPos({-100000.0f, -100000.0f - 1000.0f * static_cast<float>(i)});
        }
        enemy = enemies.at(0);
        enemy->setRotation(90.0f);
        player->setPos({500.0f, 500.0f});
    }

    // Picks out bullets whose type list is exactly "EnemyBullet". The pointers are only borrowed
    // from the world, so use them before a removed bullet is destroyed in a later step().
    std::vector<Bullet*> enemyBullets() {
        std::vector<Bullet*> found;
        for (auto* bullet : entitiesOf<Bullet>(*universe)) {
            if (bullet->getTypes() == std::vector<std::string>{"EnemyBullet"}) {
                found.push_back(bullet);
            }
        }
        return found;
    }

    // Puts the enemy `distance` left of the player, heading right, and runs one frame with its
    // fire clock at `sinceLastShot`.
    void frameAt(float distance, std::chrono::milliseconds sinceLastShot) {
        enemy->setPos(player->getPos() - vorn::Vector<float>{distance, 0.0f});
        // Starting the timer again sets it to zero, so the offset gives the exact time since the
        // last shot instead of adding to what an earlier case left behind.
        enemy->getFireTimer().start();
        enemy->getFireTimer().offset(sinceLastShot);
        step();
    }

    testing_support::ManualClock clock;
    vorn::observing_ptr<Universe> universe;
    vorn::observing_ptr<PlayerSpaceship> player;
    Enemy* enemy = nullptr;
};

TEST_F(EnemyInUniverseTest, FiresAtThePlayerWithinRangeAtMostEveryHalfSecond) {
    struct Case {
        const char* name;
        float distance;
        std::chrono::milliseconds sinceLastShot;
        bool fires;
    };
    // The range is strict and measured before the move. At 200 the enemy would be at 199 after its
    // step to the right, so a check made after moving would wrongly fire.
    const std::vector<Case> cases{
        {"in range, ready", 199.0f, 501ms, true},
        {"in range, too soon", 199.0f, 450ms, false},
        {"at 200", 200.0f, 501ms, false},
        {"far", 500.0f, 5000ms, false},
        {"close", 20.0f, 600ms, true},
    };
    EXPECT_EQ(enemy->getTarget(), player);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Out of range while the last case's bullets are cleared away.
        enemy->setPos({-5000.0f, -5000.0f});
        for (auto* bullet : entitiesOf<Bullet>(*universe)) {
            bullet->remove();
        }
        step();
        frameAt(c.distance, c.sinceLastShot);
        EXPECT_EQ(enemyBullets().size(), c.fires ? 1u : 0u);
        // A shot starts the half second over; no shot leaves the clock running on.
        EXPECT_EQ(enemy->getFireTimer().getTime(), c.fires ? 0ms : c.sinceLastShot);
    }
}

TEST_F(EnemyInUniverseTest, TheShotFliesFromTheEnemyTowardThePlayerWithTheEnemysLastMove) {
    // One frame of flying first, so the enemy has a last move to hand on.
    enemy->setRotation(180.0f);
    const float r = enemy->getRotation();
    // At 150 units the enemy is in range, but its fire clock reads 0, so this frame only moves it.
    // Heading 180 makes that move about (0, 1).
    frameAt(150.0f, 0ms);
    ASSERT_TRUE(enemyBullets().empty());
    const vorn::Vector<float> lastMove = enemy->getVelocity();
    EXPECT_NEAR(lastMove.x, std::sin(r * degrees), 1e-5);

    // This is 150 units from the player, still in range. With a muzzle speed of 2 the shot's
    // velocity comes to about (0 + 1.2, 1 + 1.6) = (1.2, 2.6).
    const vorn::Vector<float> at{player->getPos().x - 90.0f, player->getPos().y - 120.0f};
    enemy->setPos(at);
    enemy->getFireTimer().offset(600ms);
    step();
    const auto shots = enemyBullets();
    ASSERT_EQ(shots.size(), 1u);
    // The shot starts where the enemy stood before this frame's move, and has not moved itself
    // yet.
    EXPECT_EQ(shots[0]->getPos(), at);
    // Aimed at the player's position at the time of the shot: (90, 120) / 150 = (0.6, 0.8).
    EXPECT_NEAR(shots[0]->getVelocity().x, lastMove.x + 0.6f * Bullet::speed, 1e-5);
    EXPECT_NEAR(shots[0]->getVelocity().y, lastMove.y + 0.8f * Bullet::speed, 1e-5);
    EXPECT_NEAR(shots[0]->getRotation(), 143.130102f, 1e-3);
}

TEST_F(EnemyInUniverseTest, AfterALongTimeOutOfRangeTheFirstShotComesInTheFirstUpdateInRange) {
    frameAt(800.0f, 0ms);
    for (int i = 0; i < 3; ++i) {
        // The offsets add up to 9 s, because being out of range does not reset the fire clock. The
        // enemy is put back at 800 each time since it moves during every step.
        enemy->getFireTimer().offset(3000ms);
        enemy->setPos(player->getPos() - vorn::Vector<float>{800.0f, 0.0f});
        step();
        EXPECT_TRUE(enemyBullets().empty());
    }
    enemy->setPos(player->getPos() - vorn::Vector<float>{100.0f, 0.0f});
    step();
    EXPECT_EQ(enemyBullets().size(), 1u);
    // And not again in the next frames.
    step();
    // The shot set the fire clock back to zero and nothing advances it here, so further frames in
    // range stay silent.
    step();
    EXPECT_EQ(enemyBullets().size(), 1u);
}

TEST_F(EnemyInUniverseTest, OnePlayerBulletDestroysItScoresOneAndSendsInAnother) {
    // About 283 units from the player, so the enemy does not fire and add bullets of its own.
    enemy->setPos({300.0f, 300.0f});
    const auto before = entitiesOf<Enemy>(*universe);
    ASSERT_EQ(before.size(), 10u);
    // The score is static and may carry over from earlier tests, so the change is checked and not
    // the total.
    const int score = Universe::score;
    // The shooter's velocity (0, 2) cancels the muzzle velocity (0, -2), so the bullet rests
    // inside the enemy's 16 by 20 box. The enemy moves right by one unit per frame and still
    // covers it when the hit is tested.
    universe->makeEntity<Bullet>(vorn::Vector<float>{305.0f, 305.0f},
                                 vorn::Vector<float>{0.0f, 2.0f}, vorn::Vector<float>{0.0f, -1.0f},
                                 "PlayerBullet");
    step(); // the bullet joins
    step(); // the hit, the removal, and the replacement made
    EXPECT_EQ(Universe::score, score + 1);
    // The dead enemy has left and its replacement is still waiting to join. From here on the
    // fixture's enemy pointer must not be used.
    EXPECT_EQ(entitiesOf<Enemy>(*universe).size(), 9u);
    step(); // the replacement joins
    const auto after = entitiesOf<Enemy>(*universe);
    ASSERT_EQ(after.size(), 10u);
    Enemy* fresh = nullptr;
    for (auto* e : after) {
        if (std::find(before.begin(), before.end(), e) == before.end()) {
            fresh = e;
        }
    }
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getTarget(), player);
    // The replacement has joined but not moved, so its position is still the random start, from 0
    // up to but not including 1000.
    EXPECT_GE(fresh->getPos().x, 0.0f);
    EXPECT_LT(fresh->getPos().x, 1000.0f);
    EXPECT_GE(fresh->getPos().y, 0.0f);
    EXPECT_LT(fresh->getPos().y, 1000.0f);
}

TEST_F(EnemyInUniverseTest, EnemyBulletsPassOverOtherEnemies) {
    enemy->setPos({300.0f, 300.0f});
    // The same resting bullet as in the test above, with the type as the one difference. It
    // overlaps the enemy, whose hit type is "PlayerBullet".
    universe->makeEntity<Bullet>(vorn::Vector<float>{305.0f, 305.0f},
                                 vorn::Vector<float>{0.0f, 2.0f}, vorn::Vector<float>{0.0f, -1.0f},
                                 "EnemyBullet");
    step();
    step();
    EXPECT_EQ(enemy->getHealth(), 1);
    // The bullet must survive the overlap too, not just leave the health alone.
    EXPECT_EQ(enemyBullets().size(), 1u);
}

} // namespace
