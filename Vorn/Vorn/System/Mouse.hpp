#pragma once

#include <Vorn/System/Keyboard.hpp> // operator|| for the conditions made here
#include <Vorn/System/Vector.hpp>

#include <SFML/Window/Mouse.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorn {

class Camera;
class Entity;

/// The pointer, the wheel and the mouse buttons in this frame and the frame before: queries,
/// the pointer mapped into a world through its camera, and conditions for the event handler.
class Mouse {
public:
    Mouse() = delete;

    /// @{
    /// Called by the game loop only: once at the start of a frame, then once per mouse event.
    static void reset();
    static void setPos(int x, int y);
    static void setWheelDelta(int delta);
    static void setButtonPressed(sf::Mouse::Button button);
    static void setButtonReleased(sf::Mouse::Button button);
    static void setEntered();
    static void setLeft();
    /// @}
    /// Releases every button that is down, as if each one's release had arrived. A release that
    /// the window reports later finds the button up already and makes no second edge.
    static void releaseAll();

    /// The pointer's position in window coordinates.
    static Vector<int> getPos();
    /// How far the pointer moved since the previous frame.
    static Vector<int> delta();
    /// The wheel's turn in this frame: positive away from the user.
    static int wheelDelta();
    /// The pointer's position in the world seen through `camera`.
    static Vector<double> getRelPos(const Camera& camera);

    /// @{
    /// Whether the button is down, is up, went down in this frame or came up in this frame. A
    /// button outside 0-4 has no state: the setters ignore it and every query about it,
    /// isButtonUp included, answers false.
    static bool isButtonDown(sf::Mouse::Button button);
    static bool isButtonUp(sf::Mouse::Button button);
    static bool isButtonPressed(sf::Mouse::Button button);
    static bool isButtonReleased(sf::Mouse::Button button);
    /// @}
    /// @{
    /// Whether any button is down, went down in this frame or came up in this frame.
    static bool isButtonDown();
    static bool isButtonPressed();
    static bool isButtonReleased();
    /// @}
    /// @{
    /// How many times the button went down, or came up, since the previous frame's events. Unlike
    /// isButtonPressed() and isButtonReleased(), which compare the state at the ends of two
    /// frames, these see a click shorter than a frame: a press and its release in one frame
    /// count one of each. A press of a button that is down already and a release of one that is
    /// up are not counted. 0 for a button outside 0-4.
    static unsigned pressCount(sf::Mouse::Button button);
    static unsigned releaseCount(sf::Mouse::Button button);
    /// @}
    /// The presses of every button since the previous frame's events, added up.
    static unsigned pressCount();

    /// The entity must lie in a world: the pointer is mapped through that world's camera.
    static bool isInEntity(const Entity& entity);

    /// Shows or hides the pointer over the game's window; nothing before the window exists.
    static void setVisibility(bool visible);

    /// @{
    /// Conditions for the event handler, one for each query above (without a button: any
    /// button); the pointer moved; the wheel turned up, down or either way in this frame. Each
    /// asks the state whenever it is called, not when it is made.
    static std::function<bool()> ButtonPress();
    static std::function<bool()> ButtonPress(sf::Mouse::Button button);
    static std::function<bool()> ButtonRelease();
    static std::function<bool()> ButtonRelease(sf::Mouse::Button button);
    static std::function<bool()> ButtonDown();
    static std::function<bool()> ButtonDown(sf::Mouse::Button button);
    static std::function<bool()> ButtonUp(sf::Mouse::Button button);
    static std::function<bool()> MouseMovement();
    static std::function<bool()> WheelUp();
    static std::function<bool()> WheelDown();
    static std::function<bool()> WheelMovement();
    /// @}
    /// @{
    /// Conditions that hold when the button (without one: any button) went down at least once
    /// since the previous frame, even if it came up again before the frame was handled.
    static std::function<bool()> ButtonHit();
    static std::function<bool()> ButtonHit(sf::Mouse::Button button);
    /// @}
    /// The condition refers to the entity, which must outlive it.
    static std::function<bool()> InEntity(const Entity& entity);

private:
    static constexpr std::size_t buttonCount_ = 5;

    static bool valid(sf::Mouse::Button button);

    static std::array<bool, buttonCount_> currentState_;
    static std::array<bool, buttonCount_> lastState_;
    static std::array<unsigned, buttonCount_> presses_;
    static std::array<unsigned, buttonCount_> releases_;
    static Vector<int> currentPos_;
    static Vector<int> lastPos_;
    static std::int32_t wheelDelta_;
    static bool stateChange_;
};

} // namespace vorn
