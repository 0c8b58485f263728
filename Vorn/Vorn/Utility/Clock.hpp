// The time the engine's timers read and the waits they make. Both go to the monotonic clock
// unless a ClockSource has been put in its place for the lifetime of a ScopedClockSource: tests
// do that to make time pass by hand. The game never does, and pays one pointer load a reading.
#pragma once

#include <chrono>

namespace vorn {

class ClockSource {
public:
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, std::chrono::nanoseconds>;

    ClockSource() = default;
    ClockSource(const ClockSource&) = delete;
    ClockSource& operator=(const ClockSource&) = delete;
    virtual ~ClockSource() = default;

    virtual TimePoint now() const = 0;
    virtual void sleepFor(std::chrono::nanoseconds d) = 0;
};

class Clock {
public:
    using TimePoint = ClockSource::TimePoint;

    static TimePoint now();
    static void sleepFor(std::chrono::nanoseconds d);
};

// Puts `source` in the clock's place, and the one before it back on destruction; scopes that
// nest therefore end in the reverse order of their start.
class ScopedClockSource {
public:
    explicit ScopedClockSource(ClockSource& source);
    ScopedClockSource(const ScopedClockSource&) = delete;
    ScopedClockSource& operator=(const ScopedClockSource&) = delete;
    ~ScopedClockSource();

private:
    ClockSource* const previous_;
};

} // namespace vorn
