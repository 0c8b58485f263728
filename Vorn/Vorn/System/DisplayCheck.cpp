/*
 * Tests the X display by opening a trial connection, and puts the DISPLAY variable into words.
 */
#include <Vorn/System/DisplayCheck.hpp>

#include <cstdlib>

#include <X11/Xlib.h>

namespace vorn {

bool DisplayCheck::reachable() {
    ::Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

std::string DisplayCheck::tried() {
    const char* const name = std::getenv("DISPLAY");
    // A variable that is set but empty gives "DISPLAY=".
    return name == nullptr ? std::string("DISPLAY unset") : "DISPLAY=" + std::string(name);
}

} // namespace vorn
