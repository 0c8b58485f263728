#include "Space/Hittable.hpp"
#include "Space/Bullet.hpp"

#include "Support/GameFrames.hpp"
#include "Support/InputState.hpp"
#include "Support/ManualClock.hpp"
#include "Support/SpaceWorld.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using testing_support::enterWorld;
using testing_support::entitiesOf;
using testing_support::step;

namespace {

using namespace std::chrono_literals;

// A ship-like target: a Hittable with a 10 x 10 picture at a chosen place.
class Target : public Hittable {
public:
    Target(int health, std::string hitType, vorn::Vector<float> pos)
        : Hittable(health, std::move(hitType)) {
        makeGraphic<vorn::Image>(Resources::get<vorn::Image>("assets/graphics/bullet.png"));
        setHitbox({0.0, 0.0, 10.0, 10.0});
        setPos(pos);
    }
};

// A bullet that stays where it is made: the shooter's velocity cancels the muzzle speed.
vorn::observing_ptr<Bullet> restingBullet(vorn::World& world, vorn::Vector<float> pos,
                                          const std::string& type) {
    return world.makeEntity<Bullet>(pos, vorn::Vector<float>{0.0f, Bullet::speed},
                                    vorn::Vector<float>{0.0f, -1.0f}, type);
}

// Records the health of a target each frame, while the target still exists.
class HealthWatch : public vorn::Entity {
public:
    explicit HealthWatch(vorn::observing_ptr<Hittable> target)
        : vorn::Entity(vorn::Vector<float>{0.0f, 0.0f}), target_(target) {}
    void update() override {
        // A target marked removed is destroyed at the end of this update: never touch it again.
        if (done_) {
            return;
        }
        seen = target_->getHealth();
        done_ = target_->isRemoved();
    }
    int seen = 0;

private:
    vorn::observing_ptr<Hittable> target_;
    bool done_ = false;
};

class HittableTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::clearKeyboard();
        world = enterWorld<vorn::World>();
    }

    bool contains(const vorn::Entity* entity) {
        for (const auto& owned : world->getEntities()) {
            if (owned.get() == entity) {
                return true;
            }
        }
        return false;
    }

    // Runs one frame and returns how far the game's clock moved during it.
    std::chrono::nanoseconds timedStep() {
        const auto before = clock.now();
        step();
        return clock.now() - before;
    }

    testing_support::ManualClock clock;
    vorn::observing_ptr<vorn::World> world;
};

TEST_F(HittableTest, EachOverlappingEntityOfTheHitTypeCostsOneHealthAndPausesTheGame) {
    struct Case {
        const char* name;
        std::vector<std::string> bulletTypes;
        int hits;
    };
    const std::vector<Case> cases{
        {"nothing", {}, 0},
        {"one bullet of the hit type", {"PlayerBullet"}, 1},
        {"two bullets of the hit type", {"PlayerBullet", "PlayerBullet"}, 2},
        {"bullets of the other side", {"EnemyBullet", "EnemyBullet"}, 0},
        {"mixed", {"EnemyBullet", "PlayerBullet", "EnemyBullet"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target =
            world->makeEntity<Target>(5, "PlayerBullet", vorn::Vector<float>{100.0f, 100.0f});
        std::vector<vorn::observing_ptr<Bullet>> bullets;
        for (const auto& type : c.bulletTypes) {
            bullets.push_back(restingBullet(*world, {103.0f, 102.0f}, type));
        }
        step(); // all join the world

        const auto took = timedStep();
        EXPECT_EQ(target->getHealth(), 5 - c.hits);
        EXPECT_EQ(target->getBlinkCount(), 6 * c.hits);
        EXPECT_EQ(target->getBlinkTimer().isStarted(), c.hits > 0);
        EXPECT_EQ(took, 50ms * c.hits);
        // The bullets that hit are gone, the others fly on.
        EXPECT_EQ(static_cast<int>(entitiesOf<Bullet>(*world).size()),
                  static_cast<int>(c.bulletTypes.size()) - c.hits);
        EXPECT_FALSE(target->isRemoved());

        target->remove();
        for (auto* bullet : entitiesOf<Bullet>(*world)) {
            bullet->remove();
        }
        step();
    }
}

TEST_F(HittableTest, HealthBelowOneRemovesTheEntityInTheSameUpdate) {
    struct Case {
        int health;
        int bullets;
        bool removed;
    };
    for (const auto& c :
         {Case{1, 1, true}, Case{2, 1, false}, Case{2, 2, true}, Case{1, 3, true}}) {
        SCOPED_TRACE("health " + std::to_string(c.health) + ", bullets " +
                     std::to_string(c.bullets));
        const auto target =
            world->makeEntity<Target>(c.health, "EnemyBullet", vorn::Vector<float>{0.0f, 0.0f});
        for (int i = 0; i < c.bullets; ++i) {
            restingBullet(*world, {1.0f, 1.0f}, "EnemyBullet");
        }
        // Joins behind the target, so it sees the target after its hits and before removal.
        const auto watch = world->makeEntity<HealthWatch>(target);
        step();
        ASSERT_TRUE(contains(target.get()));

        step();
        EXPECT_EQ(contains(target.get()), !c.removed);
        // Not clamped: several hits in one update take the health below zero.
        EXPECT_EQ(watch->seen, c.health - c.bullets);

        if (!c.removed) {
            target->remove();
        }
        watch->remove();
        step();
    }
}

TEST_F(HittableTest, OneBulletOverTwoTargetsHitsBoth) {
    const auto a =
        world->makeEntity<Target>(3, "PlayerBullet", vorn::Vector<float>{200.0f, 200.0f});
    const auto b =
        world->makeEntity<Target>(3, "PlayerBullet", vorn::Vector<float>{205.0f, 200.0f});
    restingBullet(*world, {204.0f, 204.0f}, "PlayerBullet");
    step();
    step();
    EXPECT_EQ(a->getHealth(), 2);
    EXPECT_EQ(b->getHealth(), 2);
    EXPECT_TRUE(entitiesOf<Bullet>(*world).empty());
}

TEST_F(HittableTest, HealingStopsAtTheHealthTheEntityWasBuiltWith) {
    struct Case {
        int health;
        int amount;
        int expected;
    };
    for (const auto& c : {Case{5, 3, 8}, Case{9, 3, 10}, Case{10, 1, 10}, Case{5, 0, 5},
                          Case{5, -2, 3}, Case{1, -3, -2}}) {
        Hittable ship(10, "EnemyBullet");
        ship.heal(c.health - 10);
        ASSERT_EQ(ship.getHealth(), c.health);
        ship.heal(c.amount);
        EXPECT_EQ(ship.getHealth(), c.expected) << c.health << " healed by " << c.amount;
        EXPECT_EQ(ship.getMaxHealth(), 10);
    }
}

TEST_F(HittableTest, AHitBlinksTheFirstGraphicSixTimesAndLeavesItVisible) {
    const auto target =
        world->makeEntity<Target>(5, "PlayerBullet", vorn::Vector<float>{300.0f, 300.0f});
    restingBullet(*world, {300.0f, 300.0f}, "PlayerBullet");
    step();
    step(); // the hit
    const auto& picture = target->getGraphic(0);
    ASSERT_EQ(target->getBlinkCount(), 6);
    ASSERT_TRUE(picture->isVisible());

    for (int toggle = 1; toggle <= 6; ++toggle) {
        // 50 ms since the hit or the last toggle is not yet more than 50: nothing changes.
        clock.advance(50ms);
        step();
        EXPECT_EQ(target->getBlinkCount(), 7 - toggle);
        EXPECT_EQ(picture->isVisible(), toggle % 2 == 1);

        // More than 50 ms: one toggle, and the clock starts over.
        clock.advance(1ms);
        step();
        EXPECT_EQ(target->getBlinkCount(), 6 - toggle);
        EXPECT_EQ(picture->isVisible(), toggle % 2 == 0);
        EXPECT_EQ(target->getBlinkTimer().getTime(), 0ns);
    }
    EXPECT_TRUE(target->getBlinkTimer().isStarted());
    step();
    EXPECT_FALSE(target->getBlinkTimer().isStarted());
}

TEST_F(HittableTest, HitsDuringABlinkAddSixTogglesEach) {
    const auto target =
        world->makeEntity<Target>(5, "PlayerBullet", vorn::Vector<float>{400.0f, 300.0f});
    restingBullet(*world, {400.0f, 300.0f}, "PlayerBullet");
    step();
    step();
    target->getBlinkTimer().offset(51ms);
    step();
    ASSERT_EQ(target->getBlinkCount(), 5);
    restingBullet(*world, {400.0f, 300.0f}, "PlayerBullet");
    step(); // joins
    step(); // hits: 5 + 6, and the clock starts over
    EXPECT_EQ(target->getBlinkCount(), 11);
    for (int i = 0; i < 11; ++i) {
        target->getBlinkTimer().offset(51ms);
        step();
    }
    EXPECT_EQ(target->getBlinkCount(), 0);
    // An odd number of toggles before the second hit, then eleven: visible again.
    EXPECT_TRUE(target->getGraphic(0)->isVisible());
}

} // namespace
