/*
 * Keeps two snapshots of each joystick slot, one for this frame and one for the last, and finds
 * presses, releases and axis changes by comparing them. Events reach a slot through the registry,
 * by id, and change only the current snapshot. A frame therefore has to begin with the reset,
 * which copies current over last, before its events are applied. The conditions made here store no
 * result: they compare the snapshots at the moment they are called.
 */
#include <Vorn/System/Controller.hpp>

#include <SFML/Window/Joystick.hpp>

#include <cmath>

namespace vorn {

namespace {

// SFML also supports eight joysticks, so each of its ids has a slot.
constexpr unsigned slotCount = 8;

} // namespace

// lastStatus_ can copy status_ because status_ is declared first in the class, and members are
// initialised in declaration order.
Controller::Controller(unsigned id)
    : status_(sf::Joystick::isConnected(id)), lastStatus_(status_), id_(id) {}

// A button held for several frames and unplugged in frame N shows how this works: the reset of N+1
// clears only the current array, so buttonReleased() is true in N+1. The reset of N+2 finds both
// statuses false and copies the arrays, which ends the release.
void Controller::reset() {
    if (lastStatus_ && !status_) {
        // Disconnected during the last frame: everything falls back to rest, and the last
        // arrays keep their values so that this frame reports the releases.
        currentAxes_.fill(0.0);
        currentButtons_.fill(false);
    } else {
        // Connected, or still disconnected; in the latter case this lets the state settle, so a
        // disconnection's releases and axis changes are reported in one frame only, like any
        // other edge.
        lastAxes_ = currentAxes_;
        lastButtons_ = currentButtons_;
    }
    // Has to follow the test above, which needs the status from before the last frame's events.
    lastStatus_ = status_;
}

void Controller::setStatus(bool connected) { status_ = connected; }

void Controller::setButton(unsigned button, bool down) {
    if (button < buttonCount) {
        currentButtons_[button] = down;
    }
}

// Stores the position in SFML's own scale, -100 to 100; the queries do the scaling.
void Controller::setAxis(unsigned axis, double position) {
    if (axis < axisCount) {
        currentAxes_[axis] = position;
    }
}

unsigned Controller::getId() const { return id_; }

bool Controller::isConnected() const { return status_; }

bool Controller::buttonDown(unsigned button) const {
    return button < buttonCount && currentButtons_[button];
}

bool Controller::buttonUp(unsigned button) const {
    return button < buttonCount && !currentButtons_[button];
}

bool Controller::buttonPressed(unsigned button) const {
    return button < buttonCount && currentButtons_[button] && !lastButtons_[button];
}

bool Controller::buttonReleased(unsigned button) const {
    return button < buttonCount && lastButtons_[button] && !currentButtons_[button];
}

// A stored 50 is returned as 0.5.
double Controller::axisPosition(unsigned axis) const {
    return axis < axisCount ? currentAxes_[axis] / 100 : 0.0;
}

double Controller::lastAxisPosition(unsigned axis) const {
    return axis < axisCount ? lastAxes_[axis] / 100 : 0.0;
}

// Moving from 20 to -30 gives -0.3 - 0.2 = -0.5.
double Controller::axisDelta(unsigned axis) const {
    return axisPosition(axis) - lastAxisPosition(axis);
}

// The cast selects the unsigned overload; without it this function would call itself forever.
bool Controller::buttonDown(Button button) const {
    return buttonDown(static_cast<unsigned>(button));
}

bool Controller::buttonUp(Button button) const { return buttonUp(static_cast<unsigned>(button)); }

bool Controller::buttonPressed(Button button) const {
    return buttonPressed(static_cast<unsigned>(button));
}

bool Controller::buttonReleased(Button button) const {
    return buttonReleased(static_cast<unsigned>(button));
}

double Controller::axisPosition(Axis axis) const {
    return axisPosition(static_cast<unsigned>(axis));
}

double Controller::lastAxisPosition(Axis axis) const {
    return lastAxisPosition(static_cast<unsigned>(axis));
}

double Controller::axisDelta(Axis axis) const { return axisDelta(static_cast<unsigned>(axis)); }

Vector<double> Controller::leftStick() const {
    return {axisPosition(LeftStickX), axisPosition(LeftStickY)};
}

Vector<double> Controller::rightStick() const {
    return {axisPosition(RightStickX), axisPosition(RightStickY)};
}

Vector<double> Controller::directionPad() const {
    return {axisPosition(DirectionPadX), axisPosition(DirectionPadY)};
}

double Controller::leftTrigger() const { return axisPosition(LeftTrigger); }

double Controller::rightTrigger() const { return axisPosition(RightTrigger); }

Vector<double> Controller::leftStickDelta() const {
    return {axisDelta(LeftStickX), axisDelta(LeftStickY)};
}

Vector<double> Controller::rightStickDelta() const {
    return {axisDelta(RightStickX), axisDelta(RightStickY)};
}

Vector<double> Controller::directionPadDelta() const {
    return {axisDelta(DirectionPadX), axisDelta(DirectionPadY)};
}

double Controller::leftTriggerDelta() const { return axisDelta(LeftTrigger); }

double Controller::rightTriggerDelta() const { return axisDelta(RightTrigger); }

// The condition captures a pointer to this controller and a copy of the number, so the controller
// must outlive it and stay at the same address.
std::function<bool()> Controller::ButtonPress(unsigned button) const {
    return [this, button] { return buttonPressed(button); };
}

std::function<bool()> Controller::ButtonRelease(unsigned button) const {
    return [this, button] { return buttonReleased(button); };
}

std::function<bool()> Controller::ButtonDown(unsigned button) const {
    return [this, button] { return buttonDown(button); };
}

std::function<bool()> Controller::ButtonUp(unsigned button) const {
    return [this, button] { return buttonUp(button); };
}

std::function<bool()> Controller::AxisMoved(unsigned axis, double threshold) const {
    // An axis without state never moves, whatever the threshold.
    return [this, axis, threshold] {
        // The comparison is strict and ignores direction: with a threshold of 0.2, a move from 0
        // to 25 or to -25 gives 0.25 and holds.
        return axis < axisCount && std::abs(axisDelta(axis)) > threshold;
    };
}

std::function<bool()> Controller::ButtonPress(Button button) const {
    return ButtonPress(static_cast<unsigned>(button));
}

std::function<bool()> Controller::ButtonRelease(Button button) const {
    return ButtonRelease(static_cast<unsigned>(button));
}

std::function<bool()> Controller::ButtonDown(Button button) const {
    return ButtonDown(static_cast<unsigned>(button));
}

std::function<bool()> Controller::ButtonUp(Button button) const {
    return ButtonUp(static_cast<unsigned>(button));
}

std::function<bool()> Controller::AxisMoved(Axis axis, double threshold) const {
    return AxisMoved(static_cast<unsigned>(axis), threshold);
}

// Stays true from the connection event until the next reset makes the two statuses equal.
std::function<bool()> Controller::Connected() const {
    return [this] { return status_ && !lastStatus_; };
}

// Holds one frame before the releases of held buttons are reported, since those wait for the next
// reset.
std::function<bool()> Controller::Disconnected() const {
    return [this] { return lastStatus_ && !status_; };
}

// Empty and made at compile time, so it exists before any constructor of any static runs,
// and it is destroyed after every static made at run time.
constinit std::vector<Controller> Controllers::controllers_{};

void Controllers::initialize() {
    // A second fill would append duplicates past the reserved capacity, and the reallocation would
    // move controllers that conditions point to.
    if (!controllers_.empty()) {
        return;
    }
    // Reserved at once: conditions refer to the controllers by address.
    controllers_.reserve(slotCount);
    for (unsigned id = 0; id < slotCount; ++id) {
        controllers_.emplace_back(id);
    }
}

void Controllers::reset() {
    for (Controller& controller : controllers_) {
        controller.reset();
    }
}

// Before initialize() the size is 0, so every id gives null and the setters below do nothing.
Controller* Controllers::find(unsigned id) {
    // The list holds the slots in id order, so an id is its own index.
    return id < controllers_.size() ? &controllers_[id] : nullptr;
}

void Controllers::setStatus(unsigned id, bool connected) {
    if (Controller* controller = find(id)) {
        controller->setStatus(connected);
    }
}

void Controllers::setButton(unsigned id, unsigned button, bool down) {
    if (Controller* controller = find(id)) {
        controller->setButton(button, down);
    }
}

void Controllers::setAxis(unsigned id, unsigned axis, double position) {
    if (Controller* controller = find(id)) {
        controller->setAxis(axis, position);
    }
}

// The pointers refer to the registry's own controllers, but the list is a snapshot: a joystick
// plugged in later doesn't appear in it.
std::vector<observing_ptr<Controller>> Controllers::getConnectedControllers() {
    std::vector<observing_ptr<Controller>> connected;
    for (Controller& controller : controllers_) {
        if (controller.isConnected()) {
            connected.emplace_back(controller);
        }
    }
    return connected;
}

// This is the registry itself, so callers must not add, remove or reorder elements: ids serve as
// indexes, and conditions hold addresses.
std::vector<Controller>& Controllers::getAllControllers() { return controllers_; }

} // namespace vorn
