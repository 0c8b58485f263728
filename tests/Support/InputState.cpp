/*
 * Each function puts one device's shared state to rest through its setters and then resets that
 * device twice, so the setters must come before both resets.
 */
#include "Support/InputState.hpp"

namespace testing_support {

void clearKeyboard() {
    // Key codes run from 0 to KeyCount - 1; SFML's Unknown is -1 and so is never passed.
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key) {
        vorn::Keyboard::setKeyReleased(static_cast<sf::Keyboard::Key>(key));
    }
    // The first reset copies the cleared state into the last frame's; the second forgets
    // that anything changed.
    vorn::Keyboard::reset();
    vorn::Keyboard::reset();
}

void clearMouse() {
    for (int button = 0; button < sf::Mouse::ButtonCount; ++button) {
        vorn::Mouse::setButtonReleased(static_cast<sf::Mouse::Button>(button));
    }
    vorn::Mouse::setPos(0, 0);
    vorn::Mouse::reset();
    vorn::Mouse::reset();
}

void clearControllers() {
    // Bound by reference so that the setters change the container's own elements and not copies.
    for (vorn::Controller& controller : vorn::Controllers::getAllControllers()) {
        for (unsigned button = 0; button < vorn::Controller::buttonCount; ++button) {
            controller.setButton(button, false);
        }
        for (unsigned axis = 0; axis < vorn::Controller::axisCount; ++axis) {
            controller.setAxis(axis, 0.0);
        }
        controller.setStatus(false);
    }
    vorn::Controllers::reset();
    vorn::Controllers::reset();
}

} // namespace testing_support
