#pragma once

// The ship's controls on a game controller, beside the keys: the left stick or the pad turns,
// the stick pushed up or the right trigger thrusts, the stick pulled down brakes, button 0
// fires and button 1 heals. Every controller slot counts at once. An unplugged controller
// reads at rest from the frame after, which lets go of whatever it held.

class Gamepad {
public:
    // How far a stick, the pad or a trigger must go, out of 1, before it counts; sticks
    // rarely come back to exactly 0.
    static constexpr double deadZone = 0.25;
    // Buttons as the engine numbers them (0 is A on the usual layout, 1 is B).
    static constexpr unsigned fireButton = 0;
    static constexpr unsigned healButton = 1;

    Gamepad() = delete;

    static bool turnsRight();
    static bool turnsLeft();
    static bool thrusts();
    // Thrust began or ended this frame.
    static bool thrustPressed();
    static bool thrustReleased();
    static bool brakes();
    // The button went down this frame.
    static bool firePressed();
    static bool healPressed();

private:
    static bool thrustedLastFrame();
};
