/*
 * Turns the state of all controllers into yes-or-no answers for the ship, keeping no state of its
 * own. Each question scans every controller and is true as soon as one satisfies it. Thrust comes
 * from analogue axes, so its start and end are found by comparing this frame's answer with the
 * last one's.
 */
#include "Space/Gamepad.hpp"

#include <Vorn/System/Controller.hpp>

#include <algorithm>

namespace {

using vorn::Controller;

template <typename Test>
bool anyController(Test test) {
    const auto& controllers = vorn::Controllers::getAllControllers();
    return std::any_of(controllers.begin(), controllers.end(), test);
}

// A stick's y axis grows downwards. A trigger at rest reads -1 on some drivers and 0 on others;
// both lie below the dead zone.
bool pushesForward(double stickY, double trigger) {
    // Both comparisons are strict: a stick at -0.3 thrusts, a trigger at exactly 0.25 does not.
    return stickY < -Gamepad::deadZone || trigger > Gamepad::deadZone;
}

} // namespace

// Can be true together with turnsLeft, for instance when two controllers are pushed opposite ways.
bool Gamepad::turnsRight() {
    return anyController([](const Controller& controller) {
        return controller.axisPosition(Controller::LeftStickX) > deadZone ||
               controller.axisPosition(Controller::DirectionPadX) > deadZone;
    });
}

bool Gamepad::turnsLeft() {
    return anyController([](const Controller& controller) {
        return controller.axisPosition(Controller::LeftStickX) < -deadZone ||
               controller.axisPosition(Controller::DirectionPadX) < -deadZone;
    });
}

bool Gamepad::thrusts() {
    return anyController([](const Controller& controller) {
        return pushesForward(controller.axisPosition(Controller::LeftStickY),
                             controller.axisPosition(Controller::RightTrigger));
    });
}

bool Gamepad::thrustedLastFrame() {
    return anyController([](const Controller& controller) {
        return pushesForward(controller.lastAxisPosition(Controller::LeftStickY),
                             controller.lastAxisPosition(Controller::RightTrigger));
    });
}

// Compares the combined answers, so a second controller that starts thrusting while the first
// still does gives no new press.
bool Gamepad::thrustPressed() { return thrusts() && !thrustedLastFrame(); }

bool Gamepad::thrustReleased() { return !thrusts() && thrustedLastFrame(); }

bool Gamepad::brakes() {
    return anyController([](const Controller& controller) {
        return controller.axisPosition(Controller::LeftStickY) > deadZone;
    });
}

// Asked of each controller separately, so one player's held button does not hide another's press.
bool Gamepad::firePressed() {
    return anyController(
        [](const Controller& controller) { return controller.buttonPressed(fireButton); });
}

bool Gamepad::healPressed() {
    return anyController(
        [](const Controller& controller) { return controller.buttonPressed(healButton); });
}
