#pragma once

// Asks a top-level X window to close the way a window manager's close button
// does: a WM_DELETE_WINDOW client message under the WM_PROTOCOLS type, sent
// only if the window says it takes part in that protocol.

#include <string>

namespace e2e {

class WindowCloser {
public:
    // Throws std::runtime_error when the display cannot be opened, the window
    // does not exist or does not list WM_DELETE_WINDOW among its protocols.
    static void close(unsigned long window);
};

} // namespace e2e
