/*
 * Writes a window's class, host name and process number as X properties over a short-lived
 * connection, opened and closed within one call. The host name is optional: when it can't be had,
 * the other properties are still written.
 */
#include <Vorn/System/WindowIdentity.hpp>

#include <climits>
#include <vector>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vorn {

namespace {

// Xlib takes the texts as writable C strings.
std::vector<char> writable(const std::string& text) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return copy;
}

} // namespace

bool WindowIdentity::set(sf::WindowHandle window, const std::string& name,
                         const std::string& className) {
    ::Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }

    std::vector<char> instance = writable(name);
    std::vector<char> group = writable(className);
    XClassHint hint;
    // The hint only points into the two buffers, which must outlive the call that reads it.
    hint.res_name = instance.data();
    hint.res_class = group.data();
    XSetClassHint(display, window, &hint);

    char host[HOST_NAME_MAX + 1] = {};
    // One byte less than the zeroed array is offered, so a name cut short still ends in a null.
    if (gethostname(host, sizeof host - 1) == 0) {
        char* hosts[] = {host};
        XTextProperty machine;
        if (XStringListToTextProperty(hosts, 1, &machine) != 0) {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
        }
    }

    // Properties of format 32 are handed over as longs.
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);

    // Waits until the server has handled the requests, so none is still queued when true is
    // returned.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

} // namespace vorn
