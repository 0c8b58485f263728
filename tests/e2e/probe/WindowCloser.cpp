#include "WindowCloser.hpp"

#include <stdexcept>

#include <X11/Xlib.h>

#include <memory>

namespace e2e {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct XFreer {
    void operator()(Atom* atoms) const { XFree(atoms); }
};

int lastError = 0;

// Xlib's default handler ends the process on a bad window id; remember the
// error and report it after the request instead.
int recordError(Display*, XErrorEvent* error) {
    lastError = error->error_code;
    return 0;
}

} // namespace

void WindowCloser::close(unsigned long window) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        throw std::runtime_error("cannot open the X display");
    }
    XSetErrorHandler(recordError);
    const Atom protocolsAtom = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    const Atom deleteAtom = XInternAtom(display.get(), "WM_DELETE_WINDOW", False);

    Atom* rawProtocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display.get(), window, &rawProtocols, &count) || lastError != 0) {
        throw std::runtime_error("window " + std::to_string(window) + " lists no WM_PROTOCOLS");
    }
    const std::unique_ptr<Atom, XFreer> protocols(rawProtocols);
    bool takesDelete = false;
    for (int i = 0; i < count; ++i) {
        takesDelete = takesDelete || protocols.get()[i] == deleteAtom;
    }
    if (!takesDelete) {
        throw std::runtime_error("window " + std::to_string(window) +
                                 " does not take WM_DELETE_WINDOW");
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteAtom);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), window, False, NoEventMask, &event);
    XSync(display.get(), False);
    if (lastError != 0) {
        throw std::runtime_error("X error " + std::to_string(lastError) +
                                 " sending WM_DELETE_WINDOW to window " + std::to_string(window));
    }
}

} // namespace e2e
