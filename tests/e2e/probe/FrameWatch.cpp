/*
 * Opens its own connection to the X server, asks for damage reports on one window and counts them
 * until enough have come or the limit has passed. DamageWatch holds the server's damage object for
 * the length of the call. Between reports waitFor sleeps on the connection's socket, and it
 * re-arms the watch after each report so that the next drawing can be told.
 */
#include "FrameWatch.hpp"

#include "XConnection.hpp"

#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <stdexcept>
#include <string>

namespace e2e {

namespace {

class DamageWatch {
public:
    // With XDamageReportNonEmpty the server reports only when the region goes from empty to
    // damaged, so without rearm() the first report would be the last.
    DamageWatch(Display* display, unsigned long window)
        : display_(display), damage_(XDamageCreate(display, window, XDamageReportNonEmpty)) {}
    ~DamageWatch() { XDamageDestroy(display_, damage_); }
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    // Empties the damaged region, so that the next drawing reports again.
    void rearm() const { XDamageSubtract(display_, damage_, None, None); }

private:
    Display* display_;
    Damage damage_;
};

} // namespace

std::chrono::duration<double> FrameWatch::waitFor(unsigned long window, int count,
                                                  std::chrono::duration<double> limit) {
    using Clock = std::chrono::steady_clock;
    // Declared before the DamageWatch so that it is destroyed after it: XDamageDestroy still needs
    // the open display.
    XConnection x;
    Display* display = x.get();
    const std::string name = "window " + std::to_string(window);
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        throw std::runtime_error("the display has no DAMAGE extension to watch " + name);
    }
    const DamageWatch damage(display, window);
    x.check("watching the drawing of " + name);

    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(limit);
    int drawn = 0;
    for (;;) {
        // XPending also flushes queued requests, so the re-arm reaches the server before poll
        // sleeps.
        while (drawn < count && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + XDamageNotify) {
                // One report per drawing that finds the region empty: a frame put while this
                // one waited to be read is not counted, so the count never runs ahead.
                ++drawn;
                damage.rearm();
            }
        }
        if (drawn >= count) {
            return Clock::now() - start;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            throw std::runtime_error(name + " was drawn " + std::to_string(drawn) + " times in " +
                                     std::to_string(limit.count()) + " s, not " +
                                     std::to_string(count));
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // The cast to milliseconds cut off a fraction, so 5.7 ms left waits 6 and does not wake
        // just short of the deadline. The result is not needed, since the loop looks at the queue
        // and the clock again.
        poll(&connection, 1, static_cast<int>(left.count()) + 1);
    }
}

} // namespace e2e
