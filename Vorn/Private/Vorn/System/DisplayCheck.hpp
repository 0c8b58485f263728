// Whether the graphical display that the window would open on can be reached. SFML ends the
// whole program when it can't open the display, so the game asks here first.
#pragma once

#include <string>

namespace vorn {

class DisplayCheck {
public:
    DisplayCheck() = delete;

    // Opens a connection to the display named by DISPLAY, and closes it again.
    static bool reachable();
    // The display tried, as "DISPLAY=:0", or "DISPLAY unset".
    static std::string tried();
};

} // namespace vorn
