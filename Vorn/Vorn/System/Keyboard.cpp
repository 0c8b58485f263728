/*
 * Turns a stream of key events into two snapshots, the state now and the state at the last reset,
 * plus counters of the changes in between. reset() must run before a frame's events, because it
 * makes the current state the old one; the setters then edit only the current state and the
 * counters, and the edge queries compare the snapshots. The condition makers wrap these queries in
 * closures that read the shared static state at the time of the call.
 */
#include <Vorn/System/Keyboard.hpp>

#include <utility>

namespace vorn {

// Zero-filled and built from function pointers, so all of this is ready before any
// constructor of any static runs.
constinit std::array<bool, Keyboard::keyCount_> Keyboard::currentState_{};
constinit std::array<bool, Keyboard::keyCount_> Keyboard::lastState_{};
constinit std::array<unsigned, Keyboard::keyCount_> Keyboard::presses_{};
constinit std::array<unsigned, Keyboard::keyCount_> Keyboard::releases_{};
// Raised by the setters for a key in range and cleared by reset(). While it is false, the two
// state arrays are equal and both counters are zero.
constinit bool Keyboard::stateChange_ = false;

constinit const Keyboard::Query Keyboard::Control{&Keyboard::control};
constinit const Keyboard::Query Keyboard::Shift{&Keyboard::shift};
constinit const Keyboard::Query Keyboard::Alt{&Keyboard::alt};

bool Keyboard::valid(sf::Keyboard::Key key) {
    return key >= 0 && static_cast<std::size_t>(key) < keyCount_;
}

void Keyboard::reset() {
    // Without a key event since the last reset both arrays are already equal, and nothing was
    // counted.
    if (stateChange_) {
        lastState_ = currentState_;
        presses_.fill(0);
        releases_.fill(0);
    }
    stateChange_ = false;
}

void Keyboard::setKeyPressed(sf::Keyboard::Key key) {
    if (!valid(key)) {
        return;
    }
    stateChange_ = true;
    const auto k = static_cast<std::size_t>(key);
    // Tested before the state is overwritten, so that only a change from up to down counts. Press,
    // release, press within one frame gives 2 presses and 1 release.
    if (!currentState_[k]) {
        ++presses_[k];
    }
    currentState_[k] = true;
}

void Keyboard::setKeyReleased(sf::Keyboard::Key key) {
    if (!valid(key)) {
        return;
    }
    stateChange_ = true;
    const auto k = static_cast<std::size_t>(key);
    if (currentState_[k]) {
        ++releases_[k];
    }
    currentState_[k] = false;
}

void Keyboard::releaseAll() {
    for (std::size_t k = 0; k < keyCount_; ++k) {
        if (currentState_[k]) {
            // Going through the setter counts the release and raises stateChange_, without which
            // isKeyReleased() would miss it.
            setKeyReleased(static_cast<sf::Keyboard::Key>(k));
        }
    }
}

bool Keyboard::isKeyDown(sf::Keyboard::Key key) {
    return valid(key) && currentState_[static_cast<std::size_t>(key)];
}

bool Keyboard::isKeyPressed(sf::Keyboard::Key key) {
    if (!valid(key)) {
        return false;
    }
    const auto k = static_cast<std::size_t>(key);
    // A held key that is released and pressed again within one frame is true in both arrays, so
    // this answers false while pressCount() gives 1.
    return stateChange_ && currentState_[k] && !lastState_[k];
}

bool Keyboard::isKeyReleased(sf::Keyboard::Key key) {
    if (!valid(key)) {
        return false;
    }
    const auto k = static_cast<std::size_t>(key);
    return stateChange_ && !currentState_[k] && lastState_[k];
}

unsigned Keyboard::pressCount(sf::Keyboard::Key key) {
    return valid(key) ? presses_[static_cast<std::size_t>(key)] : 0;
}

unsigned Keyboard::releaseCount(sf::Keyboard::Key key) {
    return valid(key) ? releases_[static_cast<std::size_t>(key)] : 0;
}

bool Keyboard::control() {
    return isKeyDown(sf::Keyboard::LControl) || isKeyDown(sf::Keyboard::RControl);
}

bool Keyboard::shift() {
    return isKeyDown(sf::Keyboard::LShift) || isKeyDown(sf::Keyboard::RShift);
}

bool Keyboard::alt() { return isKeyDown(sf::Keyboard::LAlt) || isKeyDown(sf::Keyboard::RAlt); }

std::function<bool()> Keyboard::KeyPress(sf::Keyboard::Key key) {
    return [key] { return isKeyPressed(key); };
}

std::function<bool()> Keyboard::KeyDown(sf::Keyboard::Key key) {
    return [key] { return isKeyDown(key); };
}

std::function<bool()> Keyboard::KeyRelease(sf::Keyboard::Key key) {
    return [key] { return isKeyReleased(key); };
}

std::function<bool()> Keyboard::KeyHit(sf::Keyboard::Key key) {
    return [key] { return pressCount(key) > 0; };
}

} // namespace vorn

// Argument-dependent lookup on std::function operands does not search vorn, so this stands in the
// global namespace, where code outside vorn finds it too.
std::function<bool()> operator||(std::function<bool()> first, std::function<bool()> second) {
    return [first = std::move(first), second = std::move(second)] { return first() || second(); };
}
