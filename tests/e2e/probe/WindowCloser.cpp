/*
 * Looks up the two protocol atoms, reads the window's list of protocols and sends the close
 * message only if the delete atom is in it. This is a request: the method returns once the event
 * is sent and does not wait for the window to go.
 */
#include "WindowCloser.hpp"

#include "XConnection.hpp"

#include <memory>
#include <stdexcept>

namespace e2e {

namespace {

// The list is allocated by Xlib and must go back through XFree, also when one of the checks
// throws.
struct XFreer {
    void operator()(Atom* atoms) const { XFree(atoms); }
};

} // namespace

void WindowCloser::close(unsigned long window) {
    XConnection x;
    const Atom protocolsAtom = XInternAtom(x.get(), "WM_PROTOCOLS", False);
    const Atom deleteAtom = XInternAtom(x.get(), "WM_DELETE_WINDOW", False);

    Atom* rawProtocols = nullptr;
    int count = 0;
    const Status listed = XGetWMProtocols(x.get(), window, &rawProtocols, &count);
    const std::unique_ptr<Atom, XFreer> protocols(rawProtocols);
    x.check("reading the protocols of window " + std::to_string(window));
    if (!listed) {
        throw std::runtime_error("window " + std::to_string(window) + " lists no WM_PROTOCOLS");
    }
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
    // With an empty event mask the X server delivers the event to the client that created the
    // window, whatever events it has selected.
    XSendEvent(x.get(), window, False, NoEventMask, &event);
    x.check("sending WM_DELETE_WINDOW to window " + std::to_string(window));
}

} // namespace e2e
