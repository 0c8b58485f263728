/*
 * Measures the time between the starts of successive frames; startRun forgets the previous start,
 * so a run's first frame measures zero.
 */
#include <Vorn/System/FrameClock.hpp>

namespace vorn {

std::optional<Clock::TimePoint> FrameClock::frameStart_;
std::chrono::nanoseconds FrameClock::last_{0};

void FrameClock::startRun() {
    frameStart_.reset();
    last_ = std::chrono::nanoseconds{0};
}

void FrameClock::frameStarts() {
    const Clock::TimePoint now = Clock::now();
    last_ = frameStart_ ? now - *frameStart_ : std::chrono::nanoseconds{0};
    frameStart_ = now;
}

std::chrono::nanoseconds FrameClock::last() { return last_; }

} // namespace vorn
