#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <cstddef>
#include <functional>

namespace vorn {

/// The state of every keyboard key in this frame and the frame before, asked directly or
/// through ready-made conditions; the game loop resets it each frame and feeds it key events.
class Keyboard {
public:
    /// A condition that calls one of the keyboard's queries. It holds a plain function
    /// pointer, so Control, Shift and Alt are made at compile time and are ready for any
    /// other static, whatever order the program builds statics in.
    struct Query {
        bool (*query)();                            ///< The query called.
        bool operator()() const { return query(); } ///< Calls the query.
    };

    Keyboard() = delete;

    /// @{
    /// Called by the game loop only: once at the start of a frame, then once per key event.
    static void reset();
    static void setKeyPressed(sf::Keyboard::Key key);
    static void setKeyReleased(sf::Keyboard::Key key);
    /// @}
    /// Releases every key that is down, as if each one's release had arrived: the window that
    /// lost the focus hears no more releases, so nothing may stay held behind its back.
    static void releaseAll();

    /// @{
    /// Whether the key is down, went down in this frame, or came up in this frame. A key outside
    /// 0-100 (the window reports an unknown key as -1) has no state: the setters ignore it and
    /// every query about it answers false.
    static bool isKeyDown(sf::Keyboard::Key key);
    static bool isKeyPressed(sf::Keyboard::Key key);
    static bool isKeyReleased(sf::Keyboard::Key key);
    /// @}
    /// @{
    /// How many times the key went down, or came up, since the previous frame's events. Unlike
    /// isKeyPressed() and isKeyReleased(), which compare the state at the ends of two frames,
    /// these see a tap shorter than a frame: a press and its release in one frame count one of
    /// each. A press of a key that is down already (the window's key repeat) and a release of
    /// one that is up are not counted. 0 for a key outside 0-100.
    static unsigned pressCount(sf::Keyboard::Key key);
    static unsigned releaseCount(sf::Keyboard::Key key);
    /// @}
    /// @{
    /// Whether either Control, Shift or Alt key is down.
    static bool control();
    static bool shift();
    static bool alt();
    /// @}

    /// @{
    /// Conditions for the event handler: the key went down, is down, or came up in this frame.
    /// Each keeps its key and asks the state whenever it is called.
    static std::function<bool()> KeyPress(sf::Keyboard::Key key);
    static std::function<bool()> KeyDown(sf::Keyboard::Key key);
    static std::function<bool()> KeyRelease(sf::Keyboard::Key key);
    /// @}
    /// A condition that holds when the key went down at least once since the previous frame
    /// (pressCount() above 0), even if it came up again before the frame was handled.
    static std::function<bool()> KeyHit(sf::Keyboard::Key key);

    /// @{
    /// Conditions that hold while either Control, Shift or Alt key is down.
    static const Query Control;
    static const Query Shift;
    static const Query Alt;
    /// @}

private:
    static constexpr std::size_t keyCount_ = 101;

    static bool valid(sf::Keyboard::Key key);

    static std::array<bool, keyCount_> currentState_;
    static std::array<bool, keyCount_> lastState_;
    static std::array<unsigned, keyCount_> presses_;
    static std::array<unsigned, keyCount_> releases_;
    static bool stateChange_;
};

} // namespace vorn

/// Joins two conditions: true when the first holds, else whatever the second says; the
/// second is not called when the first already holds.
std::function<bool()> operator||(std::function<bool()> first, std::function<bool()> second);
