/*
 * Keeps elapsed time as a start instant while running and as a fixed duration while paused, with
 * two flags choosing which one getTime() reads.
 */
#include <Vorn/Utility/Timer.hpp>

#include <sstream>

namespace vorn {

void Timer::start() {
    startTime_ = Clock::now();
    started_ = true;
    paused_ = false;
}

void Timer::stop() {
    started_ = false;
    paused_ = false;
}

void Timer::pause() {
    if (started_ && !paused_) {
        pausedTime_ = Clock::now() - startTime_;
        paused_ = true;
    }
}

void Timer::resume() {
    if (started_ && paused_) {
        paused_ = false;
        // Places the start so that now minus it equals the held time: paused at 5 s elapsed and
        // resumed at clock 20 s, it becomes 15 s.
        startTime_ = Clock::now() - pausedTime_;
    }
}

void Timer::offset(std::chrono::milliseconds d) {
    if (started_ && !paused_) {
        // An earlier start makes the elapsed time longer.
        startTime_ -= d;
    } else if (paused_) {
        pausedTime_ += d;
    }
}

bool Timer::isStarted() const { return started_; }

bool Timer::isPaused() const { return paused_; }

std::chrono::nanoseconds Timer::getTime() const {
    if (!started_) {
        return std::chrono::nanoseconds{0};
    }
    if (paused_) {
        return pausedTime_;
    }
    return Clock::now() - startTime_;
}

std::string Timer::getHumanTime() const {
    // The millisecond count has 32 bits, so the text starts over from zero after about 49.7 days.
    const std::int64_t ms = getTime<std::chrono::milliseconds>();
    const std::int64_t hours = ms / 3600000;
    const std::int64_t minutes = (ms / 60000) % 60;
    const double seconds = static_cast<double>(ms % 60000) / 1000.0;
    std::ostringstream text;
    text << hours << ':' << minutes << ':' << seconds;
    return text.str();
}

void Timer::delay(std::chrono::nanoseconds d) { Clock::sleepFor(d); }

} // namespace vorn
