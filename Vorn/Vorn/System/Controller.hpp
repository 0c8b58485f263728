#pragma once

#include <Vorn/System/Keyboard.hpp> // operator|| for the conditions made here
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vorn {

/// One of the eight joystick slots (see Controllers): its buttons and axes in this frame and
/// the frame before, asked directly or through conditions for the event handler.
class Controller {
public:
    /// Axis numbers as SFML numbers joystick axes (X, Y, Z, R, U, V, PovX, PovY).
    enum Axis : unsigned {
        LeftStickX = 0,
        LeftStickY = 1,
        LeftTrigger = 2,
        RightTrigger = 3,
        RightStickX = 4,
        RightStickY = 5,
        DirectionPadX = 6,
        DirectionPadY = 7,
    };

    /// Button numbers 0-31 as SFML numbers them; the names follow the usual layout of a
    /// gamepad under Linux. Any number 0-31 is a valid Button, named or not.
    enum Button : unsigned {
        A = 0,
        B = 1,
        X = 2,
        Y = 3,
        LeftBumper = 4,
        RightBumper = 5,
        Back = 6,
        Start = 7,
        Guide = 8,
        LeftStickButton = 9,
        RightStickButton = 10,
    };

    /// How many axes a controller has state for.
    static constexpr std::size_t axisCount = 8;
    /// How many buttons a controller has state for.
    static constexpr std::size_t buttonCount = 32;

    /// Starts with every axis at rest and every button up; connected if SFML sees the
    /// joystick now, so a controller plugged in before start-up never fires Connected().
    explicit Controller(unsigned id);

    /// @{
    /// Called by the game loop only (through Controllers): the start of a frame, then the
    /// joystick events of this slot.
    void reset();
    void setStatus(bool connected);
    void setButton(unsigned button, bool down);
    void setAxis(unsigned axis, double position);
    /// @}

    /// The slot, 0 to 7.
    unsigned getId() const;
    /// Whether a joystick is plugged into this slot.
    bool isConnected() const;

    /// @{
    /// Whether the button is down, is up, went down in this frame or came up in this frame.
    /// Numbers outside 0-31 have no state: every query about them answers false, buttonUp
    /// included.
    bool buttonDown(unsigned button) const;
    bool buttonUp(unsigned button) const;
    bool buttonPressed(unsigned button) const;
    bool buttonReleased(unsigned button) const;
    bool buttonDown(Button button) const;
    bool buttonUp(Button button) const;
    bool buttonPressed(Button button) const;
    bool buttonReleased(Button button) const;
    /// @}
    /// @{
    /// The axis's position from -1 to 1 (a trigger's, as SFML reports it), its position at the
    /// end of the previous frame, and the change between the two. An axis outside 0-7 answers 0.
    double axisPosition(unsigned axis) const;
    double lastAxisPosition(unsigned axis) const;
    double axisDelta(unsigned axis) const;
    double axisPosition(Axis axis) const;
    double lastAxisPosition(Axis axis) const;
    double axisDelta(Axis axis) const;
    /// @}

    /// @{
    /// The sticks', the direction pad's and the triggers' positions (see axisPosition()).
    Vector<double> leftStick() const;
    Vector<double> rightStick() const;
    Vector<double> directionPad() const;
    double leftTrigger() const;
    double rightTrigger() const;
    /// @}
    /// @{
    /// The changes of those positions since the previous frame.
    Vector<double> leftStickDelta() const;
    Vector<double> rightStickDelta() const;
    Vector<double> directionPadDelta() const;
    double leftTriggerDelta() const;
    double rightTriggerDelta() const;
    /// @}

    /// @{
    /// Conditions for the event handler, one for each button query above; each refers to this
    /// controller and asks it whenever it is called.
    std::function<bool()> ButtonPress(unsigned button) const;
    std::function<bool()> ButtonRelease(unsigned button) const;
    std::function<bool()> ButtonDown(unsigned button) const;
    std::function<bool()> ButtonUp(unsigned button) const;
    std::function<bool()> ButtonPress(Button button) const;
    std::function<bool()> ButtonRelease(Button button) const;
    std::function<bool()> ButtonDown(Button button) const;
    std::function<bool()> ButtonUp(Button button) const;
    /// @}
    /// @{
    /// A condition that holds in a frame where the axis moved by more than `threshold`
    /// (see axisDelta()); never on an axis outside 0-7.
    std::function<bool()> AxisMoved(unsigned axis, double threshold) const;
    std::function<bool()> AxisMoved(Axis axis, double threshold) const;
    /// @}
    /// A condition that holds in the frame where a joystick was plugged into this slot.
    std::function<bool()> Connected() const;
    /// A condition that holds in the frame where this slot's joystick was unplugged.
    std::function<bool()> Disconnected() const;

private:
    bool status_;
    bool lastStatus_;
    std::uint32_t id_;
    std::array<double, axisCount> currentAxes_{};
    std::array<double, axisCount> lastAxes_{};
    std::array<bool, buttonCount> currentButtons_{};
    std::array<bool, buttonCount> lastButtons_{};
};

/// The registry of the eight joystick slots, fed by the game loop.
class Controllers {
public:
    Controllers() = delete;

    /// Fills the registry with the eight slots, ids 0 to 7; once filled, later calls do nothing.
    static void initialize();
    /// Called by the game loop at the start of a frame: Controller::reset() on every slot.
    static void reset();

    /// @{
    /// Called by the game loop with the joystick events' numbers. An id without a controller
    /// (outside 0-7, or before initialize) and a button or axis number out of range are ignored.
    static void setStatus(unsigned id, bool connected);
    static void setButton(unsigned id, unsigned button, bool down);
    static void setAxis(unsigned id, unsigned axis, double position);
    /// @}

    /// The slots with a joystick plugged in, by id.
    static std::vector<observing_ptr<Controller>> getConnectedControllers();
    /// All eight slots, by id; empty before initialize().
    static std::vector<Controller>& getAllControllers();

private:
    static Controller* find(unsigned id);

    static std::vector<Controller> controllers_;
};

} // namespace vorn
