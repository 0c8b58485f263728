#pragma once

#include <Vorn/Utility/Clock.hpp>

#include <chrono>
#include <optional>

namespace vorn {

// The time between the starts of the game loop's last two frames, read on the engine's Clock.
class FrameClock {
public:
    FrameClock() = delete;

    // A run of the loop begins: nothing is measured until its second frame starts.
    static void startRun();
    // A frame begins.
    static void frameStarts();
    // From the start of the frame before to the start of this one; zero in a run's first frame.
    static std::chrono::nanoseconds last();

private:
    static std::optional<Clock::TimePoint> frameStart_;
    static std::chrono::nanoseconds last_;
};

} // namespace vorn
