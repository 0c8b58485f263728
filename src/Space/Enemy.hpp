#pragma once

// An enemy ship that one player bullet destroys. It starts at a random spot
// of the play field, flies straight ahead, takes a new random heading every
// five seconds and fires at the player's ship, at most every half second,
// while the ship is closer than 200. A destroyed enemy scores one and puts a
// fresh enemy into its world.

#include "Space/Hittable.hpp"

#include <Vorn/Graphics/FrameList.hpp>
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/Timer.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <chrono>
#include <random>

class PlayerSpaceship;

class Enemy : public Hittable {
public:
    static constexpr float speed = 1.0f;
    static constexpr std::chrono::seconds turnPeriod{5};
    static constexpr std::chrono::milliseconds firePeriod{500};
    static constexpr float fireRange = 200.0f;

    Enemy();
    ~Enemy() override;

    // Turns the heading along with the rotation.
    void setRotation(float rotation) override;
    void update() override;
    // Starts the clocks, picks a heading and finds the player.
    void onAdded() override;
    // Scores and sends in a replacement.
    void onRemoved() override;

    vorn::Vector<float> getVelocity() const;
    vorn::Vector<float> getDirection() const;
    vorn::observing_ptr<PlayerSpaceship> getTarget() const;
    // Open so that turning and firing can be moved forward in time without waiting.
    vorn::Timer& getTurnTimer();
    vorn::Timer& getFireTimer();

private:
    // The Universe's player while it lives; null in any other world and once the ship has
    // gone, so that an enemy never holds on to a destroyed ship.
    vorn::observing_ptr<PlayerSpaceship> findTarget() const;
    void fireAtTarget();

    vorn::observing_ptr<vorn::FrameList> frameList_;
    vorn::Vector<float> velocity_{0.0f, 0.0f};
    vorn::Vector<float> direction_{0.0f, -1.0f};
    vorn::Timer turnTimer_;
    vorn::Timer fireTimer_;
    std::mt19937 rng_;
    std::uniform_real_distribution<float> angleDist_{0.0f, 360.0f};
    vorn::observing_ptr<PlayerSpaceship> target_;
};
