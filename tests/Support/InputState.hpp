// Brings the static keyboard, mouse and controller state back to rest between tests of one
// executable: every key and button up, pointer at (0, 0), no wheel movement, every controller
// slot unplugged and at rest, and no edge pending.
#pragma once

#include <Vorn/System/Controller.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Mouse.hpp>

namespace testing_support {

void clearKeyboard();

void clearMouse();

void clearControllers();

} // namespace testing_support
