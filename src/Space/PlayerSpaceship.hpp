#pragma once

// The ship the player flies, with the keys or a gamepad: it turns with angular
// momentum, thrusts along its nose, drifts with drag, fires pairs of bullets, animates and sounds
// its engine, drags the world's camera along, wraps around the play field, loses shields on red
// planets and heals at green ones. Losing it ends the game.

#include "Space/Hittable.hpp"

#include <Vorn/Audio/SoundEffect.hpp>
#include <Vorn/Graphics/FrameList.hpp>
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/Timer.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

class PlayerSpaceship : public Hittable {
public:
    static constexpr float angularAcceleration = 0.115f;
    static constexpr float maxAngularSpeed = 1.5f;
    static constexpr float acceleration = 0.175f;
    static constexpr float maxSpeed = 3.2f;
    static constexpr float maxSpeedSquared = maxSpeed * maxSpeed;

    PlayerSpaceship();
    ~PlayerSpaceship() override;

    // Turns the nose direction along with the rotation.
    void setRotation(float rotation) override;
    void update() override;
    // Binds the flight keys and the gamepad; the planet clock starts here.
    void onAdded() override;
    // Tells the Universe the ship is gone, then ends the game.
    void onRemoved() override;

    void startEngine();
    void stopEngine();
    void sustainEngine();
    void idleEngine();

    vorn::Vector<float> getVelocity() const;
    vorn::Vector<float> getDirection() const;
    float getAngularSpeed() const;
    bool isEngineOn() const;
    vorn::observing_ptr<const vorn::FrameList> getFrameList() const;
    const vorn::SoundEffect& getThruster() const;
    // Open so that the red-planet damage can be moved forward in time without waiting.
    vorn::Timer& getPlanetTimer();

private:
    void followWithCamera();
    void wrapAround();
    void fire();
    void visitPlanets();

    vorn::observing_ptr<vorn::FrameList> frameList_;
    vorn::Vector<float> velocity_{0.0f, 0.0f};
    vorn::Vector<float> direction_{0.0f, -1.0f};
    float angularSpeed_ = 0.0f;
    bool engineOn_ = false;
    vorn::Timer planetTimer_;
    vorn::SoundEffect thruster_;
};
