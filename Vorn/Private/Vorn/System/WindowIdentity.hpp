// What a desktop knows a window by: the names that its task bar and menu entries match windows
// with (WM_CLASS), and the process and machine that own it (_NET_WM_PID, with the
// WM_CLIENT_MACHINE that gives the process number its meaning), so that a desktop can offer to
// end a program that stops answering. SFML sets neither the class nor the process.
#pragma once

#include <SFML/Window/WindowHandle.hpp>

#include <string>

namespace vorn {

class WindowIdentity {
public:
    WindowIdentity() = delete;

    // Sets the properties on the open X window `window` through a connection of its own to the
    // display. False when the display cannot be opened.
    static bool set(sf::WindowHandle window, const std::string& name, const std::string& className);
};

} // namespace vorn
