#pragma once

// Base of every ship: an entity with health that loses one point for each
// entity of one given type that touches it, freezes the game for a moment on
// each hit, blinks its first graphic, and leaves its world when its health
// is used up.

#include <Vorn/System/Entity.hpp>
#include <Vorn/Utility/Timer.hpp>

#include <chrono>
#include <cstdint>
#include <string>

class Hittable : public vorn::Entity {
public:
    // How long the whole game stands still on every hit.
    static constexpr std::chrono::milliseconds hitPause{50};
    // Visibility toggles that one hit adds; an even number, so the ship ends as it began.
    static constexpr int blinksPerHit = 6;

    Hittable(int health, std::string hitType);

    // Derived ships call this first from their own update.
    void update() override;
    // Takes the hits of this update, marks the entity removed when its health
    // falls below 1, and moves the blinking on. Needs a first graphic to blink.
    virtual void checkHit();

    // Never raises the health above the health the entity was built with; a
    // negative amount is damage and is not bounded.
    void heal(int amount);
    int getHealth() const;
    int getMaxHealth() const;
    const std::string& getHitType() const;

    int getBlinkCount() const;
    // Open so that the blinking can be moved forward in time without waiting.
    vorn::Timer& getBlinkTimer();

private:
    int maxHealth_;
    int health_;
    std::string hitType_;
    vorn::Timer blinkTimer_;
    int blinkCount_ = 0;
    std::uint32_t blinkInterval_ = 50;
};
