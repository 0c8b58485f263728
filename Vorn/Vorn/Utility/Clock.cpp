#include <Vorn/Utility/Clock.hpp>

#include <atomic>
#include <thread>

namespace vorn {

namespace {

// Null while the monotonic clock is in use. Atomic, since a timer may be read on any thread.
std::atomic<ClockSource*> replacement{nullptr};

} // namespace

Clock::TimePoint Clock::now() {
    if (const ClockSource* const source = replacement.load(std::memory_order_acquire)) {
        return source->now();
    }
    return std::chrono::steady_clock::now();
}

void Clock::sleepFor(std::chrono::nanoseconds d) {
    if (ClockSource* const source = replacement.load(std::memory_order_acquire)) {
        source->sleepFor(d);
    } else {
        std::this_thread::sleep_for(d);
    }
}

ScopedClockSource::ScopedClockSource(ClockSource& source)
    : previous_(replacement.exchange(&source, std::memory_order_acq_rel)) {}

ScopedClockSource::~ScopedClockSource() { replacement.store(previous_, std::memory_order_release); }

} // namespace vorn
