/*
 * Turns the errors that Xlib delivers through a callback into exceptions: the handler only records
 * the code, and check() later collects and clears it.
 */
#include "XConnection.hpp"

#include <stdexcept>

namespace e2e {

namespace {

// Xlib has one error handler for the whole process, so the code is shared by all connections; a
// later error overwrites an earlier one.
int lastError = 0;

int recordError(Display*, XErrorEvent* error) {
    lastError = error->error_code;
    return 0;
}

} // namespace

XConnection::XConnection() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
        throw std::runtime_error("cannot open the X display");
    }
    XSetErrorHandler(recordError);
}

XConnection::~XConnection() { XCloseDisplay(display_); }

void XConnection::check(const std::string& what) {
    // Errors arrive asynchronously; only after this round trip has the handler seen those of all
    // requests sent so far.
    XSync(display_, False);
    const int error = lastError;
    lastError = 0;
    if (error != 0) {
        throw std::runtime_error("X error " + std::to_string(error) + " " + what);
    }
}

} // namespace e2e
