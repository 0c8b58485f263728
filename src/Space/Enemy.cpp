/*
 * Every update runs in a fixed order: the base class takes hits, the heading is renewed if its
 * clock has run out, the player is looked up, a shot may follow, and the move comes last. The two
 * clocks start when the enemy enters a world and restart on each turn or shot. Removal raises the
 * shared score and spawns a successor, so one enemy follows another.
 */
#include "Space/Enemy.hpp"

#include "Space/Bullet.hpp"
#include "Space/PlayerSpaceship.hpp"
#include "Space/Universe.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

Enemy::Enemy() : Hittable(1, "PlayerBullet"), rng_(std::random_device{}()) {
    frameList_ = makeGraphic<vorn::FrameList>(
        Resources::get<vorn::Image>("assets/graphics/beetle2.png"),
        vorn::Vector<unsigned>{16u, 20u}, vorn::Vector<unsigned>{1u, 1u});
    frameList_->add("engine_run", {6, 7}, std::chrono::milliseconds{250});
    frameList_->select("engine_run", false);
    frameList_->start();

    std::uniform_real_distribution<float> xDist(0.0f, static_cast<float>(Universe::worldWidth));
    std::uniform_real_distribution<float> yDist(0.0f, static_cast<float>(Universe::worldHeight));
    const float x = xDist(rng_);
    const float y = yDist(rng_);
    setPos({x, y});
}

Enemy::~Enemy() = default;

// Turns the heading by the difference, not to the angle itself: going from 90 to 30 rotates it by
// -60, keeping it in step with the picture.
void Enemy::setRotation(float rotation) {
    const float old = getRotation();
    Hittable::setRotation(rotation);
    direction_ = direction_.rotate(rotation - old);
}

void Enemy::onAdded() {
    turnTimer_.start();
    fireTimer_.start();
    setRotation(angleDist_(rng_));
    target_ = findTarget();
}

void Enemy::update() {
    Hittable::update();

    if (turnTimer_.getTime() > turnPeriod) {
        turnTimer_.start();
        setRotation(angleDist_(rng_));
    }

    // Looked up afresh before use, since fireAtTarget dereferences the pointer unchecked.
    target_ = findTarget();
    if (target_ && fireTimer_.getTime() > firePeriod) {
        fireAtTarget();
    }

    velocity_ = direction_ * speed;
    moveBy(velocity_);
}

void Enemy::fireAtTarget() {
    const vorn::Vector<float> toTarget = target_->getPos() - getPos();
    const float distance = toTarget.magnitude();
    // A ship at exactly 200 is out of range. Returning before the restart keeps the elapsed time,
    // so the shot comes as soon as the ship is near enough.
    if (!(distance < fireRange)) {
        return;
    }
    fireTimer_.start();
    // Right on top of the ship there is no direction to it; fire along the heading instead.
    const vorn::Vector<float> aim = distance > 0.0f ? toTarget.unit() : direction_;
    getWorld()->makeEntity<Bullet>(getPos(), velocity_, aim, "EnemyBullet");
}

void Enemy::onRemoved() {
    ++Universe::score;
    getWorld()->makeEntity<Enemy>();
}

vorn::observing_ptr<PlayerSpaceship> Enemy::findTarget() const {
    if (const auto* universe = dynamic_cast<const Universe*>(getWorld().get())) {
        return universe->getPlayer();
    }
    return nullptr;
}

vorn::Vector<float> Enemy::getVelocity() const { return velocity_; }

vorn::Vector<float> Enemy::getDirection() const { return direction_; }

vorn::observing_ptr<PlayerSpaceship> Enemy::getTarget() const { return target_; }

vorn::Timer& Enemy::getTurnTimer() { return turnTimer_; }

vorn::Timer& Enemy::getFireTimer() { return fireTimer_; }
