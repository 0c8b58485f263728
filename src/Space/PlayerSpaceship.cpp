/*
 * Turns keyboard and gamepad input into a ship that drifts, spins, shoots and reacts to planets.
 * Conditions bound when the ship joins a world change velocity_, angularSpeed_ and the engine
 * state; update() then caps those speeds, applies them to position and rotation, and damps
 * whatever is not being driven. Camera, wrapping, shots and planets come after the move, so they
 * work from the new position. The engine's animations form a cycle in which the end of one
 * sequence calls the method that selects the next.
 */
#include "Space/PlayerSpaceship.hpp"

#include "Space/Bullet.hpp"
#include "Space/Gamepad.hpp"
#include "Space/Universe.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Audio/Listener.hpp>

#include <chrono>
#include <functional>

namespace {

using Key = sf::Keyboard::Key;
using Condition = std::function<bool()>;
using vorn::Keyboard;

// Below this squared speed (just under 0.0175 squared) the ship comes to rest.
constexpr double restSpeedSquared = 0.00030624998733401297;
constexpr double thrustDrag = 1.0285;
constexpr double brakeFactor = 1.06;
constexpr double turnDamping = 1.05;
// With the engine off the ship may spin this many times faster.
constexpr float idleTurnFactor = 5.0f;
constexpr std::chrono::seconds redPlanetPeriod{1};

const vorn::Vector<float> field(Universe::worldWidth, Universe::worldHeight);

// The two keys of each control: the conditions that drive the ship and the queries of what is
// held both read them here.
struct Keys {
    Key arrow;
    Key letter;
};
constexpr Keys turnRightKeys{Key::Right, Key::D};
constexpr Keys turnLeftKeys{Key::Left, Key::A};
constexpr Keys thrustKeys{Key::Up, Key::W};
constexpr Keys brakeKeys{Key::Down, Key::S};

bool held(Keys keys) { return Keyboard::isKeyDown(keys.arrow) || Keyboard::isKeyDown(keys.letter); }
Condition down(Keys keys) {
    return Keyboard::KeyDown(keys.arrow) || Keyboard::KeyDown(keys.letter);
}
Condition pressed(Keys keys) {
    return Keyboard::KeyPress(keys.arrow) || Keyboard::KeyPress(keys.letter);
}
Condition released(Keys keys) {
    return Keyboard::KeyRelease(keys.arrow) || Keyboard::KeyRelease(keys.letter);
}

bool thrustHeld() { return held(thrustKeys) || Gamepad::thrusts(); }

bool turnHeld() {
    return held(turnLeftKeys) || held(turnRightKeys) || Gamepad::turnsLeft() ||
           Gamepad::turnsRight();
}

} // namespace

PlayerSpaceship::PlayerSpaceship() : Hittable(10, "EnemyBullet") {
    setType("PlayerSpaceship");
    frameList_ = makeGraphic<vorn::FrameList>(
        Resources::get<vorn::Image>("assets/graphics/beetle.png"), vorn::Vector<unsigned>{16u, 20u},
        vorn::Vector<unsigned>{1u, 1u});
    setPos({90.0f, 90.0f});

    using std::chrono::milliseconds;
    frameList_->add("idle", {0}, milliseconds{1});
    frameList_->add("engine_start", {4, 5, 6, 7}, milliseconds{250});
    frameList_->add("engine_stop", {7, 6, 5, 4, 4}, milliseconds{125});
    frameList_->add("engine_run", {6, 7}, milliseconds{250});
    frameList_->select("idle", false);
    frameList_->start();

    setOrigin(frameList_->getSize() / 2);
    frameList_->centreOrigin();
    setLayer(100);

    // The picture turns about its middle, so the hit box sits centred on the position.
    const double w = getHitbox().w;
    const double h = getHitbox().h;
    setHitbox({-w / 2, -h / 2, w, h});

    thruster_ = Resources::get<vorn::SoundEffect>("assets/sounds/thruster3.ogg");
    thruster_.setVolume(5.0f);
    thruster_.setLoop(true);
}

PlayerSpaceship::~PlayerSpaceship() = default;

// The old angle is read before the base class takes the new one, because direction_ turns by the
// difference alone: going from 90 to 100 turns the nose by 10.
void PlayerSpaceship::setRotation(float rotation) {
    const float old = getRotation();
    Hittable::setRotation(rotation);
    direction_ = direction_.rotate(rotation - old);
}

void PlayerSpaceship::onAdded() {
    planetTimer_.start();
    // Keys and gamepad share each condition, so that both at once act only once.
    connect(down(turnRightKeys) || Condition(Gamepad::turnsRight),
            [this] { angularSpeed_ += angularAcceleration; });
    connect(down(turnLeftKeys) || Condition(Gamepad::turnsLeft),
            [this] { angularSpeed_ -= angularAcceleration; });
    // Nothing is capped here; update() does that. From rest, 18 steps of 0.175 along one heading
    // give 3.15, and the 19th gives 3.325, which is cut to 3.2.
    connect(down(thrustKeys) || Condition(Gamepad::thrusts),
            [this] { velocity_ += acceleration * direction_; });
    // These two act on the change of the key, not on its being held, so the sound and animation
    // are not restarted throughout a burn.
    connect(pressed(thrustKeys) || Condition(Gamepad::thrustPressed), [this] { startEngine(); });
    connect(released(thrustKeys) || Condition(Gamepad::thrustReleased), [this] { stopEngine(); });
    connect(down(brakeKeys) || Condition(Gamepad::brakes), [this] { velocity_ /= brakeFactor; });
}

void PlayerSpaceship::onRemoved() {
    // In a world of another kind the cast gives null, and only the game is stopped.
    if (auto* universe = dynamic_cast<Universe*>(getWorld().get())) {
        universe->playerRemoved(*this);
    }
    vorn::Game::stop();
}

void PlayerSpaceship::update() {
    Hittable::update();

    const float speedSquared = velocity_.magnitudeSquared();
    // Comparing squares spares a square root, and unit() is reached only at a speed above 3.2, so
    // never with a zero vector.
    if (speedSquared > maxSpeedSquared) {
        velocity_ = velocity_.unit() * maxSpeed;
    }
    moveBy(velocity_);
    sf::Listener::setPosition(getPos().x, getPos().y, 0.0f);

    if (!thrustHeld()) {
        velocity_ /= thrustDrag;
    }
    // The speed from before the move decides, so the last small step is still taken.
    if (static_cast<double>(speedSquared) < restSpeedSquared) {
        // Division alone would leave an ever smaller drift. One thrust step from rest has a
        // squared speed of 0.030625, a hundred times the threshold, so the ship can still set off.
        velocity_ = {0.0f, 0.0f};
    }

    // The limit is 1.5 with the engine on and 7.5 with it off, so starting the engine during a
    // fast spin cuts the spin to 1.5 at the next update.
    const float limit = maxAngularSpeed * (engineOn_ ? 1.0f : idleTurnFactor);
    if (angularSpeed_ > limit) {
        angularSpeed_ = limit;
    } else if (angularSpeed_ < -limit) {
        angularSpeed_ = -limit;
    }
    setRotation(getRotation() + angularSpeed_);
    if (!turnHeld()) {
        angularSpeed_ = static_cast<float>(angularSpeed_ / turnDamping);
    }

    followWithCamera();
    wrapAround();
    fire();
    visitPlanets();
}

void PlayerSpaceship::followWithCamera() {
    // The ship's world is the one being updated, hence the one on screen.
    vorn::Camera& camera = getWorld()->camera;
    // With an origin of 400, say, a ship at x = 1100 gives a pos of 700, which is cut to 600 so
    // that pos plus origin is 1000, the field's edge.
    const vorn::Vector<float> origin = camera.getOrigin();
    vorn::Vector<float> pos = getPos() - origin;
    // The point at the camera's origin stays inside the play field.
    if (pos.x < -origin.x)
        pos.x = -origin.x;
    if (pos.y < -origin.y)
        pos.y = -origin.y;
    if (pos.x > field.x - origin.x)
        pos.x = field.x - origin.x;
    if (pos.y > field.y - origin.y)
        pos.y = field.y - origin.y;
    camera.setPos(pos);
}

void PlayerSpaceship::wrapAround() {
    // Half the origin is what the camera, zoomed by two, shows beyond each edge.
    const vorn::Vector<float> margin = getWorld()->camera.getOrigin() / 2;
    // With a margin of 200, say, a ship beyond 1200 lands at -200. The comparisons are strict, so
    // a ship set exactly on the far margin is not sent back by the checks below.
    if (getPos().x < -margin.x)
        setPos({field.x + margin.x, getPos().y});
    if (getPos().y < -margin.y)
        setPos({getPos().x, field.y + margin.y});
    if (getPos().x > field.x + margin.x)
        setPos({-margin.x, getPos().y});
    if (getPos().y > field.y + margin.y)
        setPos({getPos().x, -margin.y});
}

void PlayerSpaceship::fire() {
    if (!Keyboard::isKeyPressed(Key::Space) && !Gamepad::firePressed()) {
        return;
    }
    const vorn::Vector<float> muzzle = getPos() + 3.0f * direction_;
    const vorn::Vector<float> left = direction_.rotate(-90.0);
    const vorn::Vector<float> right = direction_.rotate(90.0);
    // Heading up from (500, 500), the muzzle is (500, 497) and the bullets start at (496, 497) and
    // (504, 497): 8 to the right of the first is 4 to the right of the muzzle.
    const vorn::Vector<float> first = muzzle + 4.0f * left;
    const vorn::Vector<float> second = first + 8.0f * right;
    getWorld()->makeEntity<Bullet>(first, velocity_, direction_, "PlayerBullet");
    getWorld()->makeEntity<Bullet>(second, velocity_, direction_, "PlayerBullet");
}

void PlayerSpaceship::visitPlanets() {
    // The clock restarts only when a point is lost. It keeps running away from the planet, so
    // after more than a second without damage the next touch costs a point at once.
    if (!collide("RedPlanet").empty() && planetTimer_.getTime() > redPlanetPeriod) {
        planetTimer_.start();
        heal(-1);
    }
    if ((Keyboard::isKeyPressed(Key::E) || Gamepad::healPressed()) &&
        !collide("GreenPlanet").empty()) {
        heal(1);
    }
}

void PlayerSpaceship::startEngine() {
    frameList_->select("engine_start", false, [this] { sustainEngine(); });
    frameList_->start();
    engineOn_ = true;
    thruster_.play();
}

// engineOn_ and the sound change at once, while the picture still winds down through engine_stop
// before idleEngine() is called.
void PlayerSpaceship::stopEngine() {
    frameList_->select("engine_stop", false, [this] { idleEngine(); });
    frameList_->start();
    engineOn_ = false;
    thruster_.stop();
}

void PlayerSpaceship::sustainEngine() {
    frameList_->select("engine_run", true);
    frameList_->start();
}

void PlayerSpaceship::idleEngine() {
    frameList_->select("idle", false);
    frameList_->start();
}

vorn::Vector<float> PlayerSpaceship::getVelocity() const { return velocity_; }

vorn::Vector<float> PlayerSpaceship::getDirection() const { return direction_; }

float PlayerSpaceship::getAngularSpeed() const { return angularSpeed_; }

bool PlayerSpaceship::isEngineOn() const { return engineOn_; }

vorn::observing_ptr<const vorn::FrameList> PlayerSpaceship::getFrameList() const {
    return frameList_;
}

const vorn::SoundEffect& PlayerSpaceship::getThruster() const { return thruster_; }

vorn::Timer& PlayerSpaceship::getPlanetTimer() { return planetTimer_; }
