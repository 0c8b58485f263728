#pragma once

#include <Vorn/Utility/Clock.hpp>

#include <chrono>
#include <cstdint>
#include <string>

namespace vorn {

/// A stopwatch on the engine's Clock that can be started, stopped, paused, resumed and shifted.
/// Animations, hits, firing and the log's time stamps are measured with it.
class Timer {
public:
    Timer() = default;

    /// Restarts from zero whatever the state before.
    void start();
    /// Stops and forgets the elapsed time.
    void stop();
    /// Holds the elapsed time until resume(); ignored unless running.
    void pause();
    /// Lets a paused timer go on.
    void resume();
    /// Grows the elapsed time by d (shrinks it when d is negative); ignored while stopped.
    void offset(std::chrono::milliseconds d);

    /// Whether start() was called since the last stop().
    bool isStarted() const;
    /// Whether the timer is paused.
    bool isPaused() const;

    /// The elapsed time; 0 while stopped.
    std::chrono::nanoseconds getTime() const;
    /// Truncated toward zero, then wrapped to 32 bits.
    template <typename Unit>
    std::uint32_t getTime() const;
    /// Hours, minutes and seconds, e.g. "1:2:3.5".
    std::string getHumanTime() const;

    /// Waits on the engine's Clock.
    static void delay(std::chrono::nanoseconds d);

private:
    Clock::TimePoint startTime_{};
    std::chrono::nanoseconds pausedTime_{0};
    bool started_ = false;
    bool paused_ = false;
};

template <typename Unit>
std::uint32_t Timer::getTime() const {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<Unit>(getTime()).count());
}

} // namespace vorn
