/*
 * One pass per update collects the hits, then tests for death, then advances the blinking. Hits
 * add to a count of pending toggles, which the timer works off one by one.
 */
#include "Space/Hittable.hpp"

#include <Vorn/Graphics/Graphic.hpp>

#include <algorithm>
#include <utility>

Hittable::Hittable(int health, std::string hitType)
    : vorn::Entity(vorn::Vector<float>{0.0f, 0.0f}), maxHealth_(health), health_(health),
      hitType_(std::move(hitType)) {}

void Hittable::update() { checkHit(); }

void Hittable::checkHit() {
    // Two bullets in one update cost two health, pause the game twice and queue 12 toggles.
    for (const auto& other : collide(hitType_)) {
        --health_;
        other->remove();
        vorn::Timer::delay(hitPause);
        blinkCount_ += blinksPerHit;
        blinkTimer_.start();
    }

    if (health_ < 1) {
        remove();
    }

    if (blinkCount_ < 1) {
        blinkTimer_.stop();
    } else if (blinkTimer_.isStarted() && !blinkTimer_.isPaused() &&
               blinkTimer_.getTime<std::chrono::milliseconds>() > blinkInterval_) {
        auto& first = getGraphic(0);
        first->setVisible(!first->isVisible());
        blinkTimer_.start();
        --blinkCount_;
    }
}

// With a maximum of 3, healing 5 at health 2 gives 3.
void Hittable::heal(int amount) { health_ = std::min(health_ + amount, maxHealth_); }

int Hittable::getHealth() const { return health_; }

int Hittable::getMaxHealth() const { return maxHealth_; }

const std::string& Hittable::getHitType() const { return hitType_; }

int Hittable::getBlinkCount() const { return blinkCount_; }

vorn::Timer& Hittable::getBlinkTimer() { return blinkTimer_; }
