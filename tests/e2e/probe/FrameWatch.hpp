#pragma once

// Counts the times an X window's pixels are drawn, through the X server's
// DAMAGE extension: each frame a game shows is put into its window, whether
// or not the picture changed. A script that must know the game has handled
// what it sent (a key let go before the same key is pressed again) waits for
// frames drawn after sending it, where a screenshot would see nothing change.

#include <chrono>

namespace e2e {

class FrameWatch {
public:
    // Waits until `window` has been drawn `count` times after the call and
    // returns how long that took. Throws std::runtime_error naming the window
    // when the display lacks DAMAGE, the window does not exist, or fewer
    // frames came within `limit`.
    static std::chrono::duration<double> waitFor(unsigned long window, int count,
                                                 std::chrono::duration<double> limit);
};

} // namespace e2e
