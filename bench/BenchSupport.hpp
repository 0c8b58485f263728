// What every benchmark shares: the game window without its frame-rate limit, entering worlds
// through the real game loop, one frame exactly as the loop runs it, and a timer that records
// each frame's wall time, page faults and allocations and reports the median frame.
#pragma once

#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

inline constexpr unsigned int windowWidth = 800;
inline constexpr unsigned int windowHeight = 600;

// Heap allocations made by anyone in the process so far (counted by the bench's operator new).
std::uint64_t allocations();

// The game's window, which ends the game loop after a set number of frames and can run one
// task during a frame's flip (to swap worlds between frames, as the loop allows).
class BenchWindow : public vorn::Window {
public:
    BenchWindow();

    void flipDisplay() override;
    void stopAfter(int frames);
    void atNextFlip(std::function<void()> task);

private:
    int budget_ = 0;
    std::function<void()> task_;
};

// Opens the game once, swaps in the bench window, and lifts the frame-rate limit and vertical
// synchronisation so that a frame costs only its own work.
BenchWindow& benchWindow();

// Runs each of `ways` once per benchmark iteration, in turns so that each goes first as often and
// none gains from another's warm caches, and returns the median time of each, in milliseconds.
std::vector<double> medianMsInTurns(benchmark::State& state,
                                    const std::vector<std::function<void()>>& ways);

// Makes a T the current world through the real game loop, destroying the world that was current.
// The new world has been pushed, updated and drawn once when this returns.
template <typename T, typename... Args>
vorn::observing_ptr<T> enterWorld(Args&&... args);

// One frame of the current world as the game loop runs it: the input step (input reset, window
// events, the event handler), the update, the drawing, the flip and the clear.
void frame();

// The same frame in its four parts, so that their shares can be timed on their own.
struct Phase {
    const char* name;
    std::function<void()> work;
};
const std::vector<Phase>& framePhases();

// Times the frames of one benchmark run: one call of `measure` per benchmark iteration, in
// processor time of the whole process (so the rasteriser's threads count, and other programs on
// a busy machine do not). The median frame, the median wall time, the page faults and the
// allocations per frame become the run's counters.
class FrameTimer {
public:
    explicit FrameTimer(benchmark::State& state);
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    void measure(const std::function<void()>& work);
    // One frame made of `phases`, run in order; each phase's median is reported too.
    void measure(const std::vector<Phase>& phases);

private:
    void record(double seconds, double wall, std::uint64_t faults, std::uint64_t allocated);

    benchmark::State& state_;
    std::vector<double> seconds_;
    std::vector<double> wallSeconds_;
    std::vector<const char*> phaseNames_;
    std::vector<std::vector<double>> phaseSeconds_;
    std::uint64_t faults_ = 0;
    std::uint64_t allocations_ = 0;
};

// Minor page faults of the process so far.
std::uint64_t pageFaults();

template <typename T, typename... Args>
vorn::observing_ptr<T> enterWorld(Args&&... args) {
    BenchWindow& window = benchWindow();
    vorn::observing_ptr<T> made;
    const auto make = [&] { made = vorn::Game::makeWorld<T>(std::forward<Args>(args)...); };
    if (!vorn::Game::world()) {
        make();
        window.stopAfter(1);
    } else {
        // Made during the old world's last frame, after that frame's push: the old world is
        // popped at the end of the frame and the new one pushed at the start of the next.
        window.atNextFlip([&] {
            vorn::Game::popWorld();
            make();
        });
        window.stopAfter(2);
    }
    vorn::Game::run();
    return made;
}

} // namespace bench
