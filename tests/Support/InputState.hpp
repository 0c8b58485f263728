// Brings the static keyboard and mouse state back to rest between tests of one executable:
// every key and button up, pointer at (0, 0), no wheel movement, and no edge pending.
#pragma once

#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Mouse.hpp>

namespace testing_support {

inline void clearKeyboard() {
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key) {
        vorn::Keyboard::setKeyReleased(static_cast<sf::Keyboard::Key>(key));
    }
    // The first reset copies the cleared state into the last frame's; the second forgets
    // that anything changed.
    vorn::Keyboard::reset();
    vorn::Keyboard::reset();
}

inline void clearMouse() {
    for (int button = 0; button < sf::Mouse::ButtonCount; ++button) {
        vorn::Mouse::setButtonReleased(static_cast<sf::Mouse::Button>(button));
    }
    vorn::Mouse::setPos(0, 0);
    vorn::Mouse::reset();
    vorn::Mouse::reset();
}

} // namespace testing_support
