// The stopwatch: its states, the frozen value while paused, shifting by an offset, the 32-bit
// count of whole units and the human-readable time, and the clock it reads: the monotonic one,
// or a test's manual clock while that exists.
#include <Vorn/Utility/Timer.hpp>

#include "Support/ManualClock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using testing_support::ManualClock;
using vorn::Timer;

Timer pausedAt(milliseconds elapsed) {
    ManualClock clock;
    Timer timer;
    timer.start();
    clock.advance(elapsed);
    timer.pause();
    return timer;
}

TEST(Timer, NeverStartedOrStoppedReadsZero) {
    ManualClock clock;
    Timer timer;
    EXPECT_FALSE(timer.isStarted());
    EXPECT_FALSE(timer.isPaused());
    EXPECT_EQ(timer.getTime(), 0ns);
    timer.offset(1500ms);
    EXPECT_EQ(timer.getTime(), 0ns) << "an offset on a stopped timer does nothing";

    timer.start();
    clock.advance(2ms);
    timer.pause();
    timer.stop();
    EXPECT_FALSE(timer.isStarted());
    EXPECT_FALSE(timer.isPaused());
    EXPECT_EQ(timer.getTime(), 0ns);
    EXPECT_EQ(timer.getHumanTime(), "0:0:0");
}

// On the monotonic clock, as the game runs it.
TEST(Timer, RunningTimerCountsTheClock) {
    Timer timer;
    timer.start();
    Timer::delay(30ms);
    const auto first = timer.getTime();
    EXPECT_GE(first, 30ms) << "delay blocks at least as long as asked";
    EXPECT_LT(first, 5s);
    Timer::delay(1ms);
    EXPECT_GT(timer.getTime(), first);
}

TEST(Timer, PauseFreezesAndResumeGoesOnFromTheFrozenValue) {
    ManualClock clock;
    Timer timer;
    timer.start();
    clock.advance(20ms);
    timer.pause();
    EXPECT_TRUE(timer.isPaused());
    EXPECT_EQ(timer.getTime(), 20ms);
    clock.advance(20ms);
    EXPECT_EQ(timer.getTime(), 20ms);

    timer.pause(); // a second pause keeps the first frozen value
    EXPECT_EQ(timer.getTime(), 20ms);

    timer.resume();
    EXPECT_FALSE(timer.isPaused());
    EXPECT_EQ(timer.getTime(), 20ms) << "the paused stretch is not counted";
    clock.advance(5ms);
    EXPECT_EQ(timer.getTime(), 25ms);
}

TEST(Timer, ResumeOnARunningTimerChangesNothing) {
    ManualClock clock;
    Timer timer;
    timer.start();
    clock.advance(20ms);
    timer.resume();
    EXPECT_EQ(timer.getTime(), 20ms);
    EXPECT_TRUE(timer.isStarted());
    EXPECT_FALSE(timer.isPaused());
}

TEST(Timer, StartOnAPausedTimerRunsFromZero) {
    ManualClock clock;
    Timer timer = pausedAt(5000ms);
    timer.start();
    EXPECT_FALSE(timer.isPaused());
    EXPECT_EQ(timer.getTime(), 0ns);
    clock.advance(2ms);
    EXPECT_EQ(timer.getTime(), 2ms) << "running, not paused";
}

TEST(Timer, OffsetShiftsRunningAndPausedTimers) {
    ManualClock clock;
    Timer running;
    running.start();
    clock.advance(300ms);
    running.offset(1500ms);
    EXPECT_EQ(running.getTime(), 1800ms);
    clock.advance(10ms);
    EXPECT_EQ(running.getTime(), 1810ms) << "and runs on from there";

    Timer paused = pausedAt(0ms);
    paused.offset(1500ms);
    EXPECT_EQ(paused.getTime(), 1500ms);
    paused.offset(-2000ms);
    EXPECT_EQ(paused.getTime(), -500ms) << "a negative offset is not clamped";
}

TEST(Timer, WholeUnitsAreTruncatedAndWrapAt32Bits) {
    EXPECT_EQ(pausedAt(2999ms).getTime<std::chrono::seconds>(), 2u);
    EXPECT_EQ(pausedAt(2999ms).getTime<milliseconds>(), 2999u);
    EXPECT_EQ(pausedAt(milliseconds(4294967296LL + 7)).getTime<milliseconds>(), 7u);
}

TEST(Timer, HumanTimeReadsHoursMinutesSeconds) {
    const struct {
        long long ms;
        const char* text;
    } rows[] = {
        {0, "0:0:0"},
        {5250, "0:0:5.25"},
        {59999, "0:0:59.999"},
        {60000, "0:1:0"},
        {3723500, "1:2:3.5"},
        {3599999, "0:59:59.999"},
        {90061001, "25:1:1.001"},
        // The millisecond count wraps after about 49.7 days and starts again from zero.
        {4294967296LL + 1000, "0:0:1"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(pausedAt(milliseconds(row.ms)).getHumanTime(), row.text) << row.ms << " ms";
    }
}

// A timer reads whichever clock is in place at each reading: a manual clock for as long as it
// exists, and the one it replaced again once it is gone. Delays move a manual clock on.
TEST(Timer, ReadsTheClockInPlaceAndTheOneBeforeOnceItGoes) {
    Timer timer;
    timer.start();
    {
        ManualClock outer;
        outer.advance(1h);
        EXPECT_GE(timer.getTime(), 1h);
        EXPECT_LT(timer.getTime(), 1h + 1min);
        {
            ManualClock inner;
            inner.advance(3h);
            EXPECT_GE(timer.getTime(), 3h);
            EXPECT_LT(timer.getTime(), 3h + 1min);
        }
        const auto outerTime = timer.getTime();
        EXPECT_GE(outerTime, 1h);
        EXPECT_LT(outerTime, 1h + 1min);

        Timer::delay(2s);
        EXPECT_EQ(timer.getTime(), outerTime + 2s) << "the delay moved the manual clock on";
    }
    EXPECT_LT(timer.getTime(), 1min) << "back on the monotonic clock";
}

} // namespace
