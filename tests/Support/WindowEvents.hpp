// Real window events for a window on the X display, sent through the X server to that window
// alone (as a window manager or xdotool's --window does), so that tests running side by side on
// one display never feed each other. Keys sent here carry the modifier state given with them,
// never the display's global one. Include this header last: Xlib's macros clash with engine and
// SFML names.
#pragma once

#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

inline unsigned long gameWindowId() {
    return static_cast<unsigned long>(vorn::Game::window()->SFMLWindow().getSystemHandle());
}

inline unsigned long windowId(vorn::Window& window) {
    return static_cast<unsigned long>(window.SFMLWindow().getSystemHandle());
}

// A connection of the test's own to the display; every request is done when it closes.
class XConnection {
public:
    XConnection() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            throw std::runtime_error("cannot open the X display");
        }
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    ~XConnection() {
        XSync(display_, False);
        XCloseDisplay(display_);
    }

    Display* get() const { return display_; }

    void send(unsigned long window, XEvent& event, long mask) {
        if (XSendEvent(display_, window, False, mask, &event) == 0) {
            throw std::runtime_error("XSendEvent failed");
        }
    }

    // The key that carries the symbol (an X name such as "F4" or "eacute"). A symbol without a
    // key gets the last unused key code, for good: the window looks the code up when the event
    // arrives, so a mapping made only for the moment of sending could be gone by then.
    KeyCode keyFor(const std::string& name) {
        KeySym symbol = XStringToKeysym(name.c_str());
        if (symbol == NoSymbol) {
            throw std::invalid_argument("no key symbol named " + name);
        }
        KeyCode code = XKeysymToKeycode(display_, symbol);
        if (code != 0) {
            return code;
        }
        int first = 0;
        int last = 0;
        XDisplayKeycodes(display_, &first, &last);
        int perCode = 0;
        KeySym* map =
            XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perCode);
        for (int candidate = last; candidate >= first && code == 0; --candidate) {
            const KeySym* symbols = map + (candidate - first) * perCode;
            if (std::all_of(symbols, symbols + perCode, [](KeySym s) { return s == NoSymbol; })) {
                XChangeKeyboardMapping(display_, candidate, 1, &symbol, 1);
                code = static_cast<KeyCode>(candidate);
            }
        }
        XFree(map);
        XSync(display_, False);
        if (code == 0) {
            throw std::runtime_error("no free key code for " + name);
        }
        return code;
    }

private:
    Display* display_;
};

inline XEvent inputEvent(XConnection& x, int type, unsigned long window, unsigned int state) {
    XEvent event{};
    XKeyEvent& key = event.xkey; // key, button and motion events share this layout
    key.type = type;
    key.display = x.get();
    key.window = window;
    key.root = DefaultRootWindow(x.get());
    key.subwindow = 0;
    key.time = CurrentTime;
    key.same_screen = True;
    key.state = state;
    return event;
}

inline void sendKey(const std::string& name, bool press, unsigned int state = 0,
                    unsigned long window = gameWindowId()) {
    XConnection x;
    XEvent event = inputEvent(x, press ? KeyPress : KeyRelease, window, state);
    event.xkey.keycode = x.keyFor(name);
    x.send(window, event, press ? KeyPressMask : KeyReleaseMask);
}

// sendKey with the event's time set to `time` (milliseconds of the server's clock) instead of
// the current time: the window takes a release and a press of one key at the same time for its
// key repeat, so taps sent at once need times of their own to stay taps.
inline void sendKeyAt(const std::string& name, bool press, unsigned long time,
                      unsigned long window = gameWindowId()) {
    XConnection x;
    XEvent event = inputEvent(x, press ? KeyPress : KeyRelease, window, 0);
    event.xkey.keycode = x.keyFor(name);
    event.xkey.time = time;
    x.send(window, event, press ? KeyPressMask : KeyReleaseMask);
}

// Runs one xdotool command line, every "%w" standing for the window's id, and gives back what
// it printed. Aimed at a window (--window), xdotool sends its events to that window alone, but
// modifier keys it presses are pressed for the whole display.
inline std::string xdotool(const std::string& arguments, unsigned long window = gameWindowId()) {
    std::string command = "xdotool " + arguments;
    const std::string id = std::to_string(window);
    for (auto at = command.find("%w"); at != std::string::npos; at = command.find("%w")) {
        command.replace(at, 2, id);
    }
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run: " + command);
    }
    std::string output;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) {
        output += chunk;
    }
    if (pclose(pipe) != 0) {
        throw std::runtime_error("failed: " + command);
    }
    return output;
}

// Presses and releases each key in turn, named as X names key symbols ("a", "F4", "eacute").
inline void typeKeys(std::initializer_list<std::string> names,
                     unsigned long window = gameWindowId()) {
    for (const auto& name : names) {
        sendKey(name, true, 0, window);
        sendKey(name, false, 0, window);
    }
}

// Holds Alt, presses and releases F4, then lets Alt go: the F4 release carries the Alt flag.
inline void pressAltF4(unsigned long window = gameWindowId()) {
    sendKey("Alt_L", true, 0, window);
    sendKey("F4", true, Mod1Mask, window);
    sendKey("F4", false, Mod1Mask, window);
    sendKey("Alt_L", false, Mod1Mask, window);
}

inline void movePointer(int x, int y, unsigned long window = gameWindowId()) {
    XConnection connection;
    XEvent event = inputEvent(connection, MotionNotify, window, 0);
    event.xmotion.x = x;
    event.xmotion.y = y;
    connection.send(window, event, PointerMotionMask);
}

// X numbers the buttons from 1 (left); 4 and 5 are the wheel's steps up and down.
inline void sendButton(unsigned int button, bool press, unsigned long window = gameWindowId()) {
    XConnection connection;
    XEvent event = inputEvent(connection, press ? ButtonPress : ButtonRelease, window, 0);
    event.xbutton.button = button;
    connection.send(window, event, press ? ButtonPressMask : ButtonReleaseMask);
}

// What a window manager sends when the title bar's close button is clicked.
inline void requestClose(unsigned long window = gameWindowId()) {
    XConnection x;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    x.send(window, event, NoEventMask);
}

// Takes the keyboard focus away from every window, then gives it to this one, so the window
// sees a real focus gain even when it had the focus already.
inline void refocus(unsigned long window = gameWindowId()) {
    XConnection x;
    XSetInputFocus(x.get(), None, RevertToNone, CurrentTime);
    XSync(x.get(), False);
    XSetInputFocus(x.get(), window, RevertToNone, CurrentTime);
}

// Another application's window on the same display, mapped for as long as this lives: taking
// the keyboard focus gives the game window a real focus loss, and keys sent here never reach
// the game, as when the player switches windows and lets a key go there.
class OtherWindow {
public:
    OtherWindow()
        : id_(XCreateSimpleWindow(x_.get(), DefaultRootWindow(x_.get()), 0, 0, 64, 64, 0, 0, 0)) {
        XSelectInput(x_.get(), id_, StructureNotifyMask);
        XMapWindow(x_.get(), id_);
        // Focus can only be given to a viewable window.
        XEvent event{};
        do {
            XNextEvent(x_.get(), &event);
        } while (event.type != MapNotify);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    ~OtherWindow() { XDestroyWindow(x_.get(), id_); }

    unsigned long id() const { return id_; }

    void takeFocus() {
        XSetInputFocus(x_.get(), id_, RevertToNone, CurrentTime);
        XSync(x_.get(), False);
    }

private:
    XConnection x_;
    ::Window id_;
};

// The title that the X server holds for the window.
inline std::string windowTitle(unsigned long window) {
    XConnection x;
    char* name = nullptr;
    std::string title;
    if (XFetchName(x.get(), window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

} // namespace testing_support

// Names that Xlib defines as macros and the engine, SFML or tests use for their own.
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef KeyPress
#undef KeyRelease
#undef ButtonPress
#undef ButtonRelease
#undef FocusIn
#undef FocusOut
#undef Always
#undef Success
