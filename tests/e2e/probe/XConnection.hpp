#pragma once

// A connection to the X display named by DISPLAY that reports X errors as
// exceptions after each request instead of ending the process, as Xlib's
// default handler does on a bad window id.

#include <X11/Xlib.h>

#include <string>

namespace e2e {

class XConnection {
public:
    // Throws std::runtime_error when the display cannot be opened.
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* get() const { return display_; }

    // Waits for every request sent so far; throws std::runtime_error naming
    // `what` if any of them failed since the last check.
    void check(const std::string& what);

private:
    Display* display_;
};

} // namespace e2e
