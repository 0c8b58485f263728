/*
 * Flies the player's ship one frame at a time and compares its motion, engine, shots, camera,
 * health and removal with values worked out by hand. Input is set inside step(), so it counts for
 * that same frame, and a key or axis keeps its state until a test changes it. As press() and
 * release() each run a frame, they are part of the frame counts on which the expected speeds rest.
 * The keyboard fixture supplies a world with a ship that has already joined, and the gamepad
 * fixture adds a connected controller to it. The last test uses a whole Universe to follow what
 * happens to the enemies once their target is gone.
 */
#include "Space/PlayerSpaceship.hpp"
#include "Space/Bullet.hpp"
#include "Space/Enemy.hpp"
#include "Space/Gamepad.hpp"
#include "Space/Universe.hpp"

#include "Support/GameFrames.hpp"
#include "Support/InputState.hpp"
#include "Support/ManualClock.hpp"
#include "Support/SpaceWorld.hpp"

#include <Vorn/System/Controller.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Audio/SoundSource.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Support/WindowEvents.hpp"

using testing_support::enterWorld;
using testing_support::entitiesOf;
using testing_support::step;
using testing_support::TypedBlock;
using Key = sf::Keyboard::Key;

namespace {

using namespace std::chrono_literals;

// Sets the keys together and runs one frame, so press({Up, Down}) is one frame with both held,
// while two calls are two frames. The keys stay down afterwards. The captured list still refers to
// the caller's array, so the lambda must run before this function returns.
void press(std::initializer_list<Key> keys) {
    step([keys] {
        for (const Key key : keys) {
            vorn::Keyboard::setKeyPressed(key);
        }
    });
}

void release(std::initializer_list<Key> keys) {
    step([keys] {
        for (const Key key : keys) {
            vorn::Keyboard::setKeyReleased(key);
        }
    });
}

// An animation that has run out leaves nothing selected; the text "(none)" lets tests compare that
// state like a name.
std::string selectedAnimation(const PlayerSpaceship& ship) {
    const auto selected = ship.getFrameList()->getSelected();
    return selected ? selected->name : std::string("(none)");
}

class PlayerSpaceshipTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::clearKeyboard();
        world = enterWorld<vorn::World>();
        ship = world->makeEntity<PlayerSpaceship>();
        // Later checks count frames from here, with the ship already in the world and at rest.
        step(); // the ship joins
    }
    void TearDown() override { testing_support::clearKeyboard(); }

    // Runs one frame with the given input and returns how far the ship moved in it.
    vorn::Vector<float> movedIn(const std::function<void()>& input = {}) {
        // A wrap at the edge of the field would show up in this difference as a large jump, so
        // callers keep the ship away from the edges.
        const vorn::Vector<float> before = ship->getPos();
        // An empty function adds no new input, but keys pressed in earlier frames are still held:
        // movedIn() after a press of Up goes on thrusting.
        step(input);
        return ship->getPos() - before;
    }

    // Built with the fixture, so it is in place before SetUp() makes the ship.
    testing_support::ManualClock clock;
    vorn::observing_ptr<vorn::World> world;
    vorn::observing_ptr<PlayerSpaceship> ship;
};

TEST_F(PlayerSpaceshipTest, IsBuiltCentredOnItsPositionAboveTheOtherEntities) {
    EXPECT_EQ(ship->getPos(), (vorn::Vector<float>{90.0f, 90.0f}));
    EXPECT_EQ(ship->getLayer(), 100);
    EXPECT_EQ(ship->getTypes(), std::vector<std::string>{"PlayerSpaceship"});
    EXPECT_EQ(ship->getHitType(), "EnemyBullet");
    EXPECT_EQ(ship->getHealth(), 10);
    EXPECT_EQ(ship->getMaxHealth(), 10);
    // The box is relative to the ship's position: 16 x 20 with its corner at (-8, -10) puts the
    // position in the middle, in line with the origin (8, 10) below.
    EXPECT_EQ(ship->getHitbox(), (vorn::Rect<double>{-8.0, -10.0, 16.0, 20.0}));
    EXPECT_EQ(ship->getOrigin(), (vorn::Vector<float>{8.0f, 10.0f}));
    EXPECT_EQ(ship->getFrameList()->getOrigin(), (vorn::Vector<float>{8.0f, 10.0f}));
    EXPECT_EQ(ship->getFrameList()->getFrameDimensions(), (vorn::Vector<unsigned>{16u, 20u}));
    EXPECT_EQ(ship->getDirection(), (vorn::Vector<float>{0.0f, -1.0f}));
    EXPECT_FLOAT_EQ(ship->getThruster().getVolume(), 5.0f);
    EXPECT_TRUE(ship->getThruster().getLoop());
    EXPECT_EQ(ship->getThruster().getStatus(), sf::SoundSource::Stopped);
    // This is 3.2f squared in single precision, one float step above 10.24f. The comparison is
    // exact, so computing the limit from 10.24 would fail here.
    EXPECT_EQ(PlayerSpaceship::maxSpeedSquared, 10.240000724792480f);
    EXPECT_FALSE(ship->isEngineOn());

    // A new ship shows "idle", whose single frame of 1 ms has run out by the first drawing.
    const auto fresh = world->makeEntity<PlayerSpaceship>();
    // The fixture's ship has already been through a frame, so the starting animation has to be
    // read from a ship that has not.
    EXPECT_EQ(selectedAnimation(*fresh), "idle");
    clock.advance(2ms);
    // One frame lets the new ship join, and the next runs with it in the world.
    step();
    step();
    EXPECT_EQ(selectedAnimation(*fresh), "(none)");
    fresh->remove();
    step();
}

TEST_F(PlayerSpaceshipTest, ThrustAddsItsAccelerationEachFrameAndIsCutAtTheSpeedLimit) {
    // Near the origin, where single precision leaves the per-frame steps readable.
    ship->setPos({10.0f, 60.0f});
    // From rest the ship already moves 0.175 in the frame of the press, so the acceleration is
    // added before the move.
    const vorn::Vector<float> first = movedIn([] { vorn::Keyboard::setKeyPressed(Key::Up); });
    EXPECT_FLOAT_EQ(first.x, 0.0f);
    EXPECT_NEAR(first.y, -0.175f, 1e-5f);
    EXPECT_EQ(ship->getVelocity(), (vorn::Vector<float>{0.0f, -0.175f}));
    // The 30 frames carry the ship up by about 68, from y = 60 to about -8, well short of the wrap
    // at -150.
    for (int frame = 2; frame <= 30; ++frame) {
        const vorn::Vector<float> moved = movedIn();
        const float speed = -ship->getVelocity().y;
        // The cut comes before the move: 18 x 0.175 = 3.15 is allowed, 19 x 0.175 is cut to 3.2.
        const float expected = frame < 19 ? 0.175f * static_cast<float>(frame) : 3.2f;
        EXPECT_NEAR(speed, expected, 1e-5f) << "frame " << frame;
        EXPECT_LE(speed, PlayerSpaceship::maxSpeed) << "frame " << frame;
        EXPECT_NEAR(moved.y, -speed, 1e-4f) << "frame " << frame;
        EXPECT_FLOAT_EQ(moved.x, 0.0f);
    }
}

TEST_F(PlayerSpaceshipTest, ReleasedShipDriftsWithDragAndTakesItsLastSmallStepBeforeResting) {
    ship->setPos({500.0f, 500.0f});
    press({Key::Up});
    press({Key::Down}); // thrust and brake together: (v + 0.175 d) / 1.06, no drag
    release({Key::Up, Key::Down});
    vorn::Vector<float> last = ship->getVelocity();
    ASSERT_GT(last.magnitudeSquared(), 0.0f);

    int frames = 0;
    vorn::Vector<float> moved{1.0f, 1.0f};
    while (ship->getVelocity() != vorn::Vector<float>{0.0f, 0.0f}) {
        // The release leaves a speed of about 0.35 / 1.06 / 1.0285 = 0.321. Dividing by 1.0285
        // each frame takes a little over 100 frames to bring that below 0.0175, so 400 only ends a
        // loop that would not finish.
        ASSERT_LT(++frames, 400);
        const vorn::Vector<float> before = ship->getVelocity();
        moved = movedIn();
        // The move uses the speed from before this frame's drag. The tolerance allows for rounding
        // in the position, as floats near 500 lie about 0.00003 apart.
        EXPECT_NEAR(moved.y, before.y, 1e-4f);
        if (ship->getVelocity() != vorn::Vector<float>{0.0f, 0.0f}) {
            // Whether the ship rests is decided by the speed before the drag. At 0.0176 it moves
            // and slows to about 0.0171, although that is under the limit; the next frame moves it
            // by 0.0171 and then sets the speed to zero.
            EXPECT_EQ(ship->getVelocity().y, static_cast<float>(before.y / 1.0285));
            EXPECT_GE(static_cast<double>(before.magnitudeSquared()), 0.00030624998733401297);
        } else {
            // The last step is still taken, with a squared speed just below 0.0175 squared.
            EXPECT_LT(static_cast<double>(before.magnitudeSquared()), 0.00030624998733401297);
            EXPECT_NE(moved.y, 0.0f);
        }
    }
    // Once at rest, the ship stays where it is.
    EXPECT_EQ(movedIn(), (vorn::Vector<float>{0.0f, 0.0f}));
}

TEST_F(PlayerSpaceshipTest, ThrustIsAddedBeforeTheBrakeDividesEachFrame) {
    ship->setPos({500.0f, 900.0f});
    vorn::Vector<float> expected{0.0f, 0.0f};
    press({Key::Up, Key::Down});
    for (int frame = 0; frame < 10; ++frame) {
        // press() has already run the first frame.
        if (frame > 0) {
            step();
        }
        // The order shows in the first frame: (0 + 0.175) / 1.06 is about 0.165, while dividing
        // first would leave 0.175. The comparison is exact, so the steps here repeat the ship's
        // own order and its division by a double.
        expected += PlayerSpaceship::acceleration * vorn::Vector<float>{0.0f, -1.0f};
        expected /= 1.06;
        EXPECT_EQ(ship->getVelocity(), expected) << "frame " << frame;
    }
}

TEST_F(PlayerSpaceshipTest, TurnRateGrowsToSevenAndAHalfWithTheEngineOffAndOneAndAHalfWithItOn) {
    ship->setPos({500.0f, 500.0f});
    press({Key::Right});
    float expected = PlayerSpaceship::angularAcceleration;
    EXPECT_FLOAT_EQ(ship->getAngularSpeed(), expected);
    for (int frame = 2; frame <= 80; ++frame) {
        const float rotationBefore = ship->getRotation();
        step();
        // The rate gains one step per frame up to the cap. The exact check after the loop needs
        // the cap to be reached within 80 frames, so the angular acceleration must be at least 7.5
        // / 80, about 0.094.
        expected = std::min(expected + PlayerSpaceship::angularAcceleration, 7.5f);
        EXPECT_NEAR(ship->getAngularSpeed(), expected, 1e-4f) << "frame " << frame;
        // The ship turns by the rate as it stands after this frame's increase.
        EXPECT_NEAR(ship->getRotation() - rotationBefore, ship->getAngularSpeed(), 1e-3f);
    }
    EXPECT_EQ(ship->getAngularSpeed(), 7.5f);

    // Starting the engine in the event handler cuts the rate in that same frame's update.
    const float rotationBefore = ship->getRotation();
    press({Key::W});
    // Right is still held. The rate drops from 7.5 to the lower cap at once instead of decaying
    // towards it.
    EXPECT_EQ(ship->getAngularSpeed(), 1.5f);
    EXPECT_NEAR(ship->getRotation() - rotationBefore, 1.5f, 1e-3f);

    // The nose direction follows the rotation.
    const double r = ship->getRotation() * 3.14159265358979 / 180.0;
    // Rotation 0 points the nose up, which is (0, -1) as y grows downwards, and 90 points it
    // right, (1, 0). This gives (sin r, -cos r).
    EXPECT_NEAR(ship->getDirection().x, std::sin(r), 1e-4);
    EXPECT_NEAR(ship->getDirection().y, -std::cos(r), 1e-4);
}

TEST_F(PlayerSpaceshipTest, LeftTurnsAnticlockwiseAndReleasedTurnsDecayWithoutStopping) {
    press({Key::A});
    press({Key::Left}); // either key turns left; both together turn no faster
    // Two frames have passed, the first with A alone and the second with both keys. Had each key
    // added its own step, the rate would be three steps.
    EXPECT_NEAR(ship->getAngularSpeed(), -2 * PlayerSpaceship::angularAcceleration, 1e-6f);
    release({Key::A, Key::Left});
    float previous = ship->getAngularSpeed();
    for (int frame = 0; frame < 100; ++frame) {
        step();
        // The decay is a division done in double and narrowed to float, compared exactly. A
        // hundred of them shrink the rate about 131 times, so it is still below zero at the end.
        EXPECT_EQ(ship->getAngularSpeed(), static_cast<float>(previous / 1.05));
        previous = ship->getAngularSpeed();
    }
    EXPECT_LT(previous, 0.0f);
}

TEST_F(PlayerSpaceshipTest, EngineStartsRunsStopsAndIdlesWithItsAnimationsAndSound) {
    press({Key::Up});
    EXPECT_TRUE(ship->isEngineOn());
    EXPECT_EQ(selectedAnimation(*ship), "engine_start");
    EXPECT_EQ(ship->getThruster().getStatus(), sf::SoundSource::Playing);

    // Pressing W while Up is held starts again; the selected start animation goes on.
    press({Key::W});
    EXPECT_EQ(selectedAnimation(*ship), "engine_start");
    EXPECT_EQ(ship->getThruster().getStatus(), sf::SoundSource::Playing);

    // Releasing W stops the engine although Up still thrusts.
    const vorn::Vector<float> velocity = ship->getVelocity();
    // The engine follows the key events, while the thrust follows the keys that are held. Up is
    // still down here, so the ship gains speed in the same frame in which the engine, its sound
    // and its animation stop.
    release({Key::W});
    EXPECT_FALSE(ship->isEngineOn());
    EXPECT_EQ(selectedAnimation(*ship), "engine_stop");
    EXPECT_EQ(ship->getThruster().getStatus(), sf::SoundSource::Stopped);
    EXPECT_GT(ship->getVelocity().magnitudeSquared(), velocity.magnitudeSquared());

    // The end of each animation hands over to the next.
    ship->startEngine();
    // No frame runs between these calls, so each selection is made by the call itself and not by
    // an animation running out.
    EXPECT_EQ(selectedAnimation(*ship), "engine_start");
    ship->sustainEngine();
    EXPECT_EQ(selectedAnimation(*ship), "engine_run");
    ship->stopEngine();
    EXPECT_EQ(selectedAnimation(*ship), "engine_stop");
    ship->idleEngine();
    EXPECT_EQ(selectedAnimation(*ship), "idle");
}

TEST_F(PlayerSpaceshipTest, SpaceFiresOnePairOfBulletsBesideTheNose) {
    struct Case {
        float rotation;
        vorn::Vector<float> first;
        vorn::Vector<float> second;
        vorn::Vector<float> velocity;
    };
    // With the nose up, the bullets start 3 ahead of the position and 4 to each side, the left one
    // first. Turning (-4, -3) by 90 degrees gives (3, -4), hence (503, 496). The velocity is 2
    // along the nose, as the ship is at rest.
    const std::vector<Case> cases{
        {0.0f, {496.0f, 497.0f}, {504.0f, 497.0f}, {0.0f, -2.0f}},
        {90.0f, {503.0f, 496.0f}, {503.0f, 504.0f}, {2.0f, 0.0f}},
        {180.0f, {504.0f, 503.0f}, {496.0f, 503.0f}, {0.0f, 2.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation));
        ship->setRotation(c.rotation);
        ship->setPos({500.0f, 500.0f});
        press({Key::Space});
        auto bullets = entitiesOf<Bullet>(*world);
        // Both bullets are in the world's list by the end of the frame of the press.
        ASSERT_EQ(bullets.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const auto& want = i == 0 ? c.first : c.second;
            EXPECT_NEAR(bullets[i]->getPos().x, want.x, 1e-3f);
            EXPECT_NEAR(bullets[i]->getPos().y, want.y, 1e-3f);
            EXPECT_NEAR(bullets[i]->getVelocity().x, c.velocity.x, 1e-5f);
            EXPECT_NEAR(bullets[i]->getVelocity().y, c.velocity.y, 1e-5f);
            EXPECT_EQ(bullets[i]->getTypes(), std::vector<std::string>{"PlayerBullet"});
            // The ship's own bullets never hurt it.
            EXPECT_EQ(ship->getHealth(), 10);
        }
        // Holding Space fires no more.
        step();
        step();
        EXPECT_EQ(entitiesOf<Bullet>(*world).size(), 2u);
        // Space has to come up before the next case, or its press would not count as a new one.
        release({Key::Space});
        for (auto* bullet : entitiesOf<Bullet>(*world)) {
            bullet->remove();
        }
        // Removed bullets leave the list in this frame, so the next case counts just its own pair.
        step();
    }
}

TEST_F(PlayerSpaceshipTest, BulletsTakeTheShipsVelocityAlong) {
    ship->setPos({500.0f, 900.0f});
    press({Key::Up});
    step();
    press({Key::Space});
    // Fired after the move, with the velocity that this frame's thrust gave the ship.
    const vorn::Vector<float> velocity = ship->getVelocity();
    // Up has thrust for three frames, the one with Space included: 3 x 0.175 = 0.525. Two frames
    // would give 0.35 and fail here, and a bullet fired now flies at about -2.525.
    ASSERT_LT(velocity.y, -0.5f);
    const auto bullets = entitiesOf<Bullet>(*world);
    ASSERT_EQ(bullets.size(), 2u);
    for (auto* bullet : bullets) {
        EXPECT_NEAR(bullet->getVelocity().x, velocity.x, 1e-5f);
        EXPECT_NEAR(bullet->getVelocity().y, velocity.y - 2.0f, 1e-5f);
    }
}

TEST_F(PlayerSpaceshipTest, CameraFollowsTheShipButKeepsItsCentreInsideThePlayField) {
    struct Case {
        vorn::Vector<float> shipAt;
        vorn::Vector<float> camera;
    };
    // The camera's position is the ship's less (400, 300), and its centre stays between 0 and 1000
    // on both axes. For a ship at (1100, 1100) the centre stops at (1000, 1000), which gives (600,
    // 700). Each axis is limited by itself, as (700, -100) shows.
    const std::vector<Case> cases{
        {{500.0f, 500.0f}, {100.0f, 200.0f}},   {{90.0f, 90.0f}, {-310.0f, -210.0f}},
        {{0.0f, 0.0f}, {-400.0f, -300.0f}},     {{-150.0f, 50.0f}, {-400.0f, -250.0f}},
        {{1000.0f, 1000.0f}, {600.0f, 700.0f}}, {{1100.0f, 1100.0f}, {600.0f, 700.0f}},
        {{700.0f, -100.0f}, {300.0f, -300.0f}},
    };
    for (const auto& c : cases) {
        ship->setPos(c.shipAt);
        step();
        EXPECT_EQ(world->camera.getPos(), c.camera) << c.shipAt.x << ", " << c.shipAt.y;
    }
}

TEST_F(PlayerSpaceshipTest, WrapsAtTheEdgesOfWhatTheZoomedCameraShows) {
    struct Case {
        vorn::Vector<float> from;
        vorn::Vector<float> to;
    };
    // The centre of the view stays within 0 to 1000, and the view reaches 200 sideways and 150 up
    // and down from it, so the limits are -200 to 1200 and -150 to 1150. A ship exactly on a limit
    // stays. One beyond it lands exactly on the opposite limit, dropping the overshoot of 0.5, and
    // so does not wrap back in the next frame.
    const std::vector<Case> cases{
        {{-200.5f, 500.0f}, {1200.0f, 500.0f}},   {{-200.0f, 500.0f}, {-200.0f, 500.0f}},
        {{1200.5f, 500.0f}, {-200.0f, 500.0f}},   {{1200.0f, 500.0f}, {1200.0f, 500.0f}},
        {{500.0f, -150.5f}, {500.0f, 1150.0f}},   {{500.0f, 1150.5f}, {500.0f, -150.0f}},
        {{-201.0f, -151.0f}, {1200.0f, 1150.0f}},
    };
    for (const auto& c : cases) {
        ship->setPos(c.from);
        // The ship is at rest, so a change of position in this frame comes from the wrap alone.
        step();
        EXPECT_EQ(ship->getPos(), c.to) << c.from.x << ", " << c.from.y;
    }
}

TEST_F(PlayerSpaceshipTest, RedPlanetsCostOneHealthEachTimeMoreThanASecondHasPassed) {
    // The ship goes by type names, so a plain block with a planet's names is enough; a real Planet
    // does not let the caller choose its colour. It covers 480 to 520 on both axes, with the ship
    // in the middle.
    world->makeEntity<TypedBlock>(vorn::Vector<float>{480.0f, 480.0f},
                                  std::vector<std::string>{"Planet", "RedPlanet"}, 40.0, 40.0);
    ship->setPos({500.0f, 500.0f});
    step();
    EXPECT_EQ(ship->getHealth(), 10); // the planet clock started when the ship was added

    // Moves the timer past the one second limit without waiting.
    ship->getPlanetTimer().offset(1001ms);
    step();
    EXPECT_EQ(ship->getHealth(), 9);
    // Taking the health restarts the timer, which is why the next frame costs nothing.
    EXPECT_LT(ship->getPlanetTimer().getTime(), 1s);
    step();
    EXPECT_EQ(ship->getHealth(), 9);
    ship->getPlanetTimer().offset(1001ms);
    step();
    EXPECT_EQ(ship->getHealth(), 8);

    // Away from it nothing is lost, however long; coming back costs at once.
    ship->setPos({100.0f, 100.0f});
    // The timer runs on while the ship is away and is not restarted there. On return the limit has
    // long passed, so the first frame of contact costs health, but one point and not one for each
    // second.
    ship->getPlanetTimer().offset(5000ms);
    step();
    EXPECT_EQ(ship->getHealth(), 8);
    ship->setPos({500.0f, 500.0f});
    step();
    EXPECT_EQ(ship->getHealth(), 7);
}

TEST_F(PlayerSpaceshipTest, ARedPlanetCanDestroyTheShipInTheNextUpdate) {
    world->makeEntity<TypedBlock>(vorn::Vector<float>{480.0f, 480.0f},
                                  std::vector<std::string>{"Planet", "RedPlanet"}, 40.0, 40.0);
    ship->setPos({500.0f, 500.0f});
    // A negative heal takes health away without a hit: 10 - 9 leaves 1.
    ship->heal(-9);
    step();
    ship->getPlanetTimer().offset(1001ms);
    step();
    // Reaching zero does not remove the ship in the same frame. It is still in the world here, and
    // the next update takes it out.
    ASSERT_EQ(ship->getHealth(), 0);
    EXPECT_FALSE(ship->isRemoved());
    EXPECT_EQ(entitiesOf<PlayerSpaceship>(*world).size(), 1u);
    step();
    // Asks the world and not the ship, which may no longer exist after this frame.
    EXPECT_TRUE(entitiesOf<PlayerSpaceship>(*world).empty());
}

TEST_F(PlayerSpaceshipTest, EOverAGreenPlanetHealsOneUpToFull) {
    world->makeEntity<TypedBlock>(vorn::Vector<float>{480.0f, 480.0f},
                                  std::vector<std::string>{"Planet", "GreenPlanet"}, 40.0, 40.0);
    ship->setPos({100.0f, 100.0f});
    // Leaves 6 of 10, so there is room to heal.
    ship->heal(-4);
    step();
    press({Key::E});
    EXPECT_EQ(ship->getHealth(), 6); // not over the planet
    // E is let go before the ship moves, so that the press over the planet is a new one.
    release({Key::E});

    ship->setPos({500.0f, 500.0f});
    press({Key::E});
    EXPECT_EQ(ship->getHealth(), 7);
    step(); // held: no more
    step();
    EXPECT_EQ(ship->getHealth(), 7);
    // Five more presses would bring 7 to 12; the health stops at its maximum of 10.
    for (int i = 0; i < 5; ++i) {
        release({Key::E});
        press({Key::E});
    }
    EXPECT_EQ(ship->getHealth(), 10);
}

// Up held in the game and let go after switching to another window: X brings that release to
// the other window, and the focus loss must stop the engine in its place.
TEST_F(PlayerSpaceshipTest, UpLetGoInAnotherWindowStopsTheEngine) {
    ship->setPos({500.0f, 500.0f});
    testing_support::OtherWindow other;
    // The game must have the focus before Up is sent, as the other window exists by now.
    testing_support::refocus();
    testing_support::sendKey("Up", true);
    // The key travels through the window system and may arrive some frames later, so the loop
    // waits for its effect, for at most 120 frames.
    for (int frame = 0; frame < 120 && !ship->isEngineOn(); ++frame) {
        testing_support::runFrames(1);
    }
    ASSERT_TRUE(ship->isEngineOn()) << "Up never reached the game";

    other.takeFocus();
    // The release goes to the other window, so the loss of focus is what the game has to react to.
    testing_support::sendKey("Up", false, 0, other.id());
    for (int frame = 0; frame < 120 && ship->isEngineOn(); ++frame) {
        testing_support::runFrames(1);
    }
    EXPECT_FALSE(ship->isEngineOn());
    EXPECT_EQ(ship->getThruster().getStatus(), sf::SoundSource::Stopped);
    // No thrust any more: the ship slows down with drag.
    const float speed = ship->getVelocity().magnitudeSquared();
    // Both values are squared speeds, which is enough to tell slower from faster. A ship at rest
    // could not show any drag.
    ASSERT_GT(speed, 0.0f);
    step();
    EXPECT_LT(ship->getVelocity().magnitudeSquared(), speed);
}

// Any of the eight controller slots flies the ship; this one stands for all.
constexpr unsigned padSlot = 5;

// Takes a fraction from -1 to 1 and scales it to the axis range of -100 to 100. On the stick's Y
// axis negative is up.
void padAxis(vorn::Controller::Axis axis, double fraction) {
    vorn::Controllers::setAxis(padSlot, axis, 100.0 * fraction);
}

void padButton(unsigned button, bool down) { vorn::Controllers::setButton(padSlot, button, down); }

class PlayerSpaceshipGamepadTest : public PlayerSpaceshipTest {
protected:
    // The controllers are cleared before the ship is made, so its first frame sees no input left
    // over. The connection then gets a frame of its own before a test moves an axis.
    void SetUp() override {
        testing_support::clearControllers();
        PlayerSpaceshipTest::SetUp();
        step([] { vorn::Controllers::setStatus(padSlot, true); });
        ship->setPos({500.0f, 500.0f});
    }
    void TearDown() override {
        testing_support::clearControllers();
        PlayerSpaceshipTest::TearDown();
    }

    // A new ship at rest at (500, 500), nose up, engine off.
    void replaceShip() {
        ship->remove();
        ship = world->makeEntity<PlayerSpaceship>();
        // The old ship leaves and the new one joins in this same frame. The new one starts at its
        // default place and is moved afterwards.
        step();
        ship->setPos({500.0f, 500.0f});
    }
};

using vorn::Controller;

TEST_F(PlayerSpaceshipGamepadTest, StickPadAndRightTriggerTurnAndThrustPastTheDeadZone) {
    struct Case {
        const char* name;
        Controller::Axis axis;
        double position;
        float turnRate;
        float speed;
    };
    const float turn = PlayerSpaceship::angularAcceleration;
    const float thrust = PlayerSpaceship::acceleration;
    // The input works as a switch: half and full deflection give the same turn rate. The dead zone
    // ends somewhere between 0.2, which does nothing, and 0.5, which turns. A trigger reading -1
    // must not count as pulled, so its sign matters and not just its size.
    const std::vector<Case> cases{
        {"stick right", Controller::LeftStickX, 0.5, turn, 0.0f},
        {"stick left", Controller::LeftStickX, -1.0, -turn, 0.0f},
        {"stick right within the dead zone", Controller::LeftStickX, 0.2, 0.0f, 0.0f},
        {"stick left within the dead zone", Controller::LeftStickX, -0.2, 0.0f, 0.0f},
        {"pad right", Controller::DirectionPadX, 1.0, turn, 0.0f},
        {"pad left", Controller::DirectionPadX, -1.0, -turn, 0.0f},
        {"stick up", Controller::LeftStickY, -0.6, 0.0f, thrust},
        {"stick up within the dead zone", Controller::LeftStickY, -0.2, 0.0f, 0.0f},
        {"right trigger", Controller::RightTrigger, 0.8, 0.0f, thrust},
        {"right trigger at rest, as some drivers read it", Controller::RightTrigger, -1.0, 0.0f,
         0.0f},
        {"left trigger", Controller::LeftTrigger, 1.0, 0.0f, 0.0f},
        {"right stick", Controller::RightStickX, 1.0, 0.0f, 0.0f},
        {"pad up", Controller::DirectionPadY, -1.0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replaceShip();
        step([&] { padAxis(c.axis, c.position); });
        EXPECT_FLOAT_EQ(ship->getAngularSpeed(), c.turnRate);
        EXPECT_NEAR(-ship->getVelocity().y, c.speed, 1e-6f);
        EXPECT_EQ(ship->isEngineOn(), c.speed > 0.0f);
        EXPECT_EQ(ship->getThruster().getStatus(),
                  c.speed > 0.0f ? sf::SoundSource::Playing : sf::SoundSource::Stopped);
        // Centres the axis again, so that the next ship does not start with this case's input.
        step([&] { padAxis(c.axis, 0.0); });
        EXPECT_FALSE(ship->isEngineOn());
    }
}

TEST_F(PlayerSpaceshipGamepadTest, ThrustStartsAndStopsTheEngineOnItsEdgesLikeUp) {
    step([] { padAxis(Controller::LeftStickY, -0.9); });
    EXPECT_TRUE(ship->isEngineOn());
    EXPECT_EQ(selectedAnimation(*ship), "engine_start");
    EXPECT_EQ(ship->getThruster().getStatus(), sf::SoundSource::Playing);

    // The trigger joining in, and the stick letting go while the trigger holds, are no edges.
    step([] { padAxis(Controller::RightTrigger, 1.0); });
    step([] { padAxis(Controller::LeftStickY, 0.0); });
    EXPECT_TRUE(ship->isEngineOn());
    EXPECT_EQ(ship->getThruster().getStatus(), sf::SoundSource::Playing);
    const vorn::Vector<float> thrusting = ship->getVelocity();
    // Three frames have thrust: stick alone, stick with trigger, trigger alone. The total is 3 x
    // 0.175 = 0.525, so holding both adds no more than holding one.
    EXPECT_NEAR(-thrusting.y, 3 * PlayerSpaceship::acceleration, 1e-5f);

    // Letting go of the last one stops the engine; the ship then drifts with drag.
    step([] { padAxis(Controller::RightTrigger, -1.0); });
    EXPECT_FALSE(ship->isEngineOn());
    EXPECT_EQ(selectedAnimation(*ship), "engine_stop");
    EXPECT_EQ(ship->getThruster().getStatus(), sf::SoundSource::Stopped);
    EXPECT_EQ(ship->getVelocity().y, static_cast<float>(thrusting.y / 1.0285));

    // A controller unplugged while thrusting lets go in the frame after.
    step([] { padAxis(Controller::RightTrigger, 1.0); });
    EXPECT_TRUE(ship->isEngineOn());
    step([] { vorn::Controllers::setStatus(padSlot, false); });
    // The frame of the unplugging still runs with the engine on; the frame after it stops the
    // engine.
    EXPECT_TRUE(ship->isEngineOn());
    step();
    EXPECT_FALSE(ship->isEngineOn());
    EXPECT_EQ(ship->getThruster().getStatus(), sf::SoundSource::Stopped);
}

TEST_F(PlayerSpaceshipGamepadTest, StickDownBrakesPastTheDeadZone) {
    struct Case {
        double stickY;
        double slowing;
    };
    // Past the dead zone the brake works on top of the drag, dividing by 1.06 x 1.0285, about
    // 1.090. Ten frames of thrust give 1.75 and the frame of letting go leaves about 1.7015, so
    // one braked frame gives about 1.561, and drag alone about 1.654.
    for (const Case c : {Case{0.6, 1.06 * 1.0285}, Case{0.2, 1.0285}}) {
        SCOPED_TRACE(c.stickY);
        replaceShip();
        for (int frame = 0; frame < 10; ++frame) {
            step([] { padAxis(Controller::LeftStickY, -1.0); });
        }
        // One frame without thrust, so that the measured frame starts from a drifting ship.
        step([] { padAxis(Controller::LeftStickY, 0.0); });
        const float before = ship->getVelocity().y;
        step([&] { padAxis(Controller::LeftStickY, c.stickY); });
        EXPECT_NEAR(ship->getVelocity().y, before / c.slowing, 1e-5);
        step([] { padAxis(Controller::LeftStickY, 0.0); });
    }
}

TEST_F(PlayerSpaceshipGamepadTest, ButtonZeroFiresOnePairPerPress) {
    // Earlier bullets are not removed and are still in the world, so the count adds up: 2, 4, 6.
    const auto bullets = [this] { return entitiesOf<Bullet>(*world).size(); };
    step([] { padButton(Gamepad::fireButton, true); });
    EXPECT_EQ(bullets(), 2u);
    step();
    step();
    EXPECT_EQ(bullets(), 2u);
    step([] { padButton(Gamepad::fireButton, false); });
    step([] { padButton(Gamepad::fireButton, true); });
    EXPECT_EQ(bullets(), 4u);
    step([] { padButton(Gamepad::fireButton, false); });
    // Space and the button together still fire one pair.
    step([] {
        padButton(Gamepad::fireButton, true);
        vorn::Keyboard::setKeyPressed(Key::Space);
    });
    EXPECT_EQ(bullets(), 6u);
}

TEST_F(PlayerSpaceshipGamepadTest, ButtonOneHealsOverAGreenPlanetOnly) {
    world->makeEntity<TypedBlock>(vorn::Vector<float>{480.0f, 480.0f},
                                  std::vector<std::string>{"Planet", "GreenPlanet"}, 40.0, 40.0);
    ship->setPos({100.0f, 100.0f});
    ship->heal(-4);
    step();
    step([] { padButton(Gamepad::healButton, true); });
    EXPECT_EQ(ship->getHealth(), 6);
    // The button is let go before the ship moves, since holding it on would not heal.
    step([] { padButton(Gamepad::healButton, false); });

    ship->setPos({500.0f, 500.0f});
    step([] { padButton(Gamepad::healButton, true); });
    EXPECT_EQ(ship->getHealth(), 7);
    step();
    EXPECT_EQ(ship->getHealth(), 7);
}

TEST_F(PlayerSpaceshipTest, EnemyBulletsHurtAndPlayerBulletsDoNot) {
    ship->setPos({500.0f, 500.0f});
    step();
    for (const char* type : {"PlayerBullet", "EnemyBullet", "EnemyBullet"}) {
        world->makeEntity<Bullet>(vorn::Vector<float>{500.0f, 500.0f},
                                  vorn::Vector<float>{0.0f, 2.0f}, vorn::Vector<float>{0.0f, -1.0f},
                                  type);
    }
    // The bullets join in the first frame, and the second has them in the world on top of the
    // ship. Two of the three are enemy bullets, each costing one health: 10 - 2 = 8.
    step();
    step();
    EXPECT_EQ(ship->getHealth(), 8);
    EXPECT_EQ(ship->getBlinkCount(), 12);
}

// In the Universe the ship is the player: once it is gone nobody may reach it.
TEST(PlayerSpaceshipInUniverseTest, ADestroyedShipIsForgottenByTheUniverseAndItsEnemies) {
    testing_support::clearKeyboard();
    const auto universe = enterWorld<Universe>();
    const auto player = universe->getPlayer();
    ASSERT_TRUE(player);
    // Keep the enemies away from the ship, and put one beside it, about to be shot down.
    auto enemies = entitiesOf<Enemy>(*universe);
    ASSERT_EQ(enemies.size(), 10u);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        // Far away and 1000 apart, so that neither the ship nor another enemy is near them during
        // the test.
        enemies[i]->setPos({-100000.0f, -100000.0f - 1000.0f * static_cast<float>(i)});
        EXPECT_EQ(enemies[i]->getTarget(), player);
    }
    // The enemy and the ship are 200 apart, so each bullet below meets just the one it is placed
    // on.
    enemies[0]->setPos({100.0f, 100.0f});
    player->setPos({100.0f, 300.0f});
    // Leaves 1 health, so a single bullet destroys the ship.
    player->heal(-9);
    universe->makeEntity<Bullet>(vorn::Vector<float>{100.0f, 300.0f},
                                 vorn::Vector<float>{0.0f, 2.0f}, vorn::Vector<float>{0.0f, -1.0f},
                                 "EnemyBullet");
    universe->makeEntity<Bullet>(vorn::Vector<float>{100.0f, 100.0f},
                                 vorn::Vector<float>{0.0f, 2.0f}, vorn::Vector<float>{0.0f, -1.0f},
                                 "PlayerBullet");
    step(); // the bullets join
    // These addresses are kept for comparison alone, as one of the enemies is destroyed in the
    // next frame.
    const std::set<Enemy*> before(enemies.begin(), enemies.end());
    // The score is a static member and may carry points from an earlier universe, so the test
    // checks the difference.
    const int score = Universe::score;

    step(); // the ship and the enemy are destroyed in the same update
    EXPECT_FALSE(universe->getPlayer());
    EXPECT_TRUE(entitiesOf<PlayerSpaceship>(*universe).empty());
    EXPECT_EQ(Universe::score, score + 1);
    step(); // the replacement joins

    // The replacement was made after the ship was marked: it has no target.
    const auto after = entitiesOf<Enemy>(*universe);
    // Nine of the first ten remain, and the replacement makes up the number.
    ASSERT_EQ(after.size(), 10u);
    int fresh = 0;
    for (auto* enemy : after) {
        // This covers the nine survivors too, which had the player as their target before.
        EXPECT_FALSE(enemy->getTarget());
        if (before.count(enemy) == 0) {
            ++fresh;
        }
    }
    EXPECT_EQ(fresh, 1);

    // The world runs on without touching the ship: no enemy fires any more.
    for (auto* enemy : after) {
        // Puts them 10 from where the ship was destroyed, with their fire timers moved on by a
        // second, so that the lack of a target is what keeps them from firing.
        enemy->setPos({100.0f, 290.0f});
        enemy->getFireTimer().offset(1000ms);
    }
    step();
    step();
    // The two bullets that hit have gone as well, so one shot from an enemy would show.
    EXPECT_TRUE(entitiesOf<Bullet>(*universe).empty());
}

} // namespace
