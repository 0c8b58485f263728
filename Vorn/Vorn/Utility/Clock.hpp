#pragma once

#include <chrono>

namespace vorn {

/// A replacement for the monotonic clock, put in its place by a ScopedClockSource.
class ClockSource {
public:
    /// A reading of the clock.
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, std::chrono::nanoseconds>;

    ClockSource() = default;
    ClockSource(const ClockSource&) = delete;
    ClockSource& operator=(const ClockSource&) = delete;
    virtual ~ClockSource() = default;

    /// The time now.
    virtual TimePoint now() const = 0;
    /// Waits, or makes time pass, for `d`.
    virtual void sleepFor(std::chrono::nanoseconds d) = 0;
};

/// The time the engine's timers read and the waits they make. Both go to the monotonic clock
/// unless a ClockSource has been put in its place for the lifetime of a ScopedClockSource: tests
/// do that to make time pass by hand. The game never does, and pays one pointer load a reading.
class Clock {
public:
    /// A reading of the clock.
    using TimePoint = ClockSource::TimePoint;

    /// The time now, from the monotonic clock or the source in its place.
    static TimePoint now();
    /// Waits for `d`, on the monotonic clock or the source in its place.
    static void sleepFor(std::chrono::nanoseconds d);
};

/// Puts `source` in the clock's place, and the one before it back on destruction; scopes that
/// nest therefore end in the reverse order of their start.
class ScopedClockSource {
public:
    /// Puts `source`, which must outlive this object, in the clock's place.
    explicit ScopedClockSource(ClockSource& source);
    ScopedClockSource(const ScopedClockSource&) = delete;
    ScopedClockSource& operator=(const ScopedClockSource&) = delete;
    ~ScopedClockSource();

private:
    ClockSource* const previous_;
};

} // namespace vorn
