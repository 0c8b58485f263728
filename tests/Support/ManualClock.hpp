// A clock that stands still until a test moves it on. While one exists every vorn::Timer reads
// it, and Timer::delay moves it on instead of sleeping. It starts at the real time of its making,
// so timers that were already running read on from where they were.
#pragma once

#include <Vorn/Utility/Clock.hpp>

#include <chrono>

namespace testing_support {

class ManualClock : public vorn::ClockSource {
public:
    TimePoint now() const override { return now_; }
    void sleepFor(std::chrono::nanoseconds d) override { advance(d); }

    void advance(std::chrono::nanoseconds d) { now_ += d; }

private:
    TimePoint now_ =
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now());
    // Last, so that it is put in place once the time is set and taken away first.
    const vorn::ScopedClockSource scope_{*this};
};

} // namespace testing_support
