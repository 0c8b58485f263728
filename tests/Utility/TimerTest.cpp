// The stopwatch: its states, the frozen value while paused, shifting by an offset, the 32-bit
// count of whole units and the human-readable time.
#include <Vorn/Utility/Timer.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using vorn::Timer;

// A paused timer that holds less than a millisecond, so offsets set its whole milliseconds exactly.
Timer pausedNearZero() {
    Timer timer;
    do {
        timer.start();
        timer.pause();
    } while (timer.getTime() >= 1ms);
    return timer;
}

Timer pausedAt(milliseconds elapsed) {
    Timer timer = pausedNearZero();
    timer.offset(elapsed);
    return timer;
}

TEST(Timer, NeverStartedOrStoppedReadsZero) {
    Timer timer;
    EXPECT_FALSE(timer.isStarted());
    EXPECT_FALSE(timer.isPaused());
    EXPECT_EQ(timer.getTime(), 0ns);
    timer.offset(1500ms);
    EXPECT_EQ(timer.getTime(), 0ns) << "an offset on a stopped timer does nothing";

    timer.start();
    Timer::delay(2ms);
    timer.pause();
    timer.stop();
    EXPECT_FALSE(timer.isStarted());
    EXPECT_FALSE(timer.isPaused());
    EXPECT_EQ(timer.getTime(), 0ns);
    EXPECT_EQ(timer.getHumanTime(), "0:0:0");
}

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
    Timer timer;
    timer.start();
    Timer::delay(20ms);
    timer.pause();
    EXPECT_TRUE(timer.isPaused());
    const auto frozen = timer.getTime();
    Timer::delay(20ms);
    EXPECT_EQ(timer.getTime(), frozen);

    timer.pause(); // a second pause keeps the first frozen value
    EXPECT_EQ(timer.getTime(), frozen);

    timer.resume();
    EXPECT_FALSE(timer.isPaused());
    const auto resumed = timer.getTime();
    EXPECT_GE(resumed, frozen);
    EXPECT_LT(resumed, frozen + 15ms) << "the paused stretch is not counted";
}

TEST(Timer, ResumeOnARunningTimerChangesNothing) {
    Timer timer;
    timer.start();
    Timer::delay(20ms);
    timer.resume();
    EXPECT_GE(timer.getTime(), 20ms);
    EXPECT_TRUE(timer.isStarted());
    EXPECT_FALSE(timer.isPaused());
}

TEST(Timer, StartOnAPausedTimerRunsFromZero) {
    Timer timer = pausedAt(5000ms);
    timer.start();
    EXPECT_FALSE(timer.isPaused());
    EXPECT_LT(timer.getTime(), 1s);
    Timer::delay(2ms);
    EXPECT_GE(timer.getTime(), 2ms) << "running, not paused";
}

TEST(Timer, OffsetShiftsRunningAndPausedTimers) {
    Timer running;
    running.start();
    const auto before = running.getTime<milliseconds>();
    running.offset(1500ms);
    const auto after = running.getTime<milliseconds>();
    EXPECT_GE(after, before + 1500);
    EXPECT_LT(after, before + 1600);

    Timer paused = pausedNearZero();
    const auto frozen = paused.getTime();
    paused.offset(1500ms);
    EXPECT_EQ(paused.getTime(), frozen + 1500ms) << "exactly, on a paused timer";
    paused.offset(-2000ms);
    EXPECT_EQ(paused.getTime(), frozen - 500ms) << "a negative offset is not clamped";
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

} // namespace
