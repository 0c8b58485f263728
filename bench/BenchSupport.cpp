/*
 * Replaces the global allocation operators so that allocations can be counted, and gives the
 * benchmarks a window, a frame and timers to run on. benchWindow() must come before frame() or the
 * phases, since it initializes the game and hands it the window whose flips run a waiting task and
 * count down to the loop's stop. FrameTimer reads the running totals of allocations and page
 * faults before and after each frame, and turns the differences into counters when it is
 * destroyed.
 */
#include "BenchSupport.hpp"

#include <Vorn/System/World.hpp>

#include <SFML/Graphics/RenderWindow.hpp>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

// Relaxed order is enough: the count must lose no increment across threads, but it guards no other
// data.
std::atomic<std::uint64_t> allocationCount{0};

void* allocate(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, so a size of 0 asks for one byte and null can only mean failure.
    // The count above has already risen by then, so failed attempts count too.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    // With an alignment of 16, a size of 20 becomes (20 + 15) / 16 * 16 = 32, and a size of 0
    // becomes 16.
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded)) {
        return memory;
    }
    throw std::bad_alloc();
}

} // namespace

// Every allocation in the process, SFML's and the driver's C++ parts included, is counted.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms must report failure as null, so the bad_alloc from allocate is caught here;
// letting it out of a noexcept function would end the process.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
// Memory from both malloc and aligned_alloc is released with free, so each form of delete can
// ignore the size and alignment it is given.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

namespace bench {

// `ways` must not be empty, as its size is the divisor that picks who goes first. With three ways
// the first iteration runs 1, 2, 0, the next 2, 0, 1, then 0, 1, 2.
std::vector<double> medianMsInTurns(benchmark::State& state,
                                    const std::vector<std::function<void()>>& ways) {
    std::vector<std::vector<double>> times(ways.size());
    std::size_t first = 0;
    for (auto _ : state) {
        first = (first + 1) % ways.size();
        for (std::size_t i = 0; i < ways.size(); ++i) {
            const std::size_t which = (first + i) % ways.size();
            const auto start = std::chrono::steady_clock::now();
            ways[which]();
            times[which].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& each : times) {
        // Only the middle element has to be in place, so a full sort is not needed. For an even
        // number of samples this takes the upper of the two middle ones: index 15 of 30. A way
        // that never ran reports 0.
        std::nth_element(each.begin(), each.begin() + each.size() / 2, each.end());
        medians.push_back(each.empty() ? 0.0 : each[each.size() / 2]);
    }
    return medians;
}

std::uint64_t allocations() { return allocationCount.load(std::memory_order_relaxed); }

// The total only grows, so callers take the difference of two readings.
std::uint64_t pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_minflt);
}

BenchWindow::BenchWindow()
    : vorn::Window(vorn::Vector<unsigned int>(windowWidth, windowHeight), "") {}

void BenchWindow::flipDisplay() {
    vorn::Window::flipDisplay();
    if (task_) {
        // The task is moved out and the member cleared before the call, so a task that calls
        // atNextFlip sets up the following flip instead of overwriting the function being run.
        const std::function<void()> task = std::move(task_);
        task_ = nullptr;
        task();
    }
    // A budget of 0 means no limit. stopAfter(2) lets one flip pass (2 to 1) and stops the game on
    // the second (1 to 0).
    if (budget_ > 0 && --budget_ == 0) {
        vorn::Game::stop();
    }
}

void BenchWindow::stopAfter(int frames) { budget_ = frames; }

void BenchWindow::atNextFlip(std::function<void()> task) { task_ = std::move(task); }

BenchWindow& benchWindow() {
    // The static's initializer runs once, so later calls return the same window. The game owns it;
    // this pointer stays valid only while the game keeps that window.
    static BenchWindow* const window = [] {
        vorn::Game::initialize({windowWidth, windowHeight}, 60);
        // Only one window may be open: the facade's own is closed first.
        vorn::Game::window().reset();
        auto replacement = std::make_unique<BenchWindow>();
        BenchWindow* const raw = replacement.get();
        vorn::Game::window() = std::move(replacement);
        // The game's own settings stay as they are; only the benchmarks draw unpaced.
        raw->SFMLWindow().setFramerateLimit(0);
        raw->SFMLWindow().setVerticalSyncEnabled(false);
        return raw;
    }();
    return *window;
}

void frame() {
    vorn::Game::handleEvents();
    vorn::Game::world()->update();
    vorn::Game::draw();
}

const std::vector<Phase>& framePhases() {
    static const std::vector<Phase> phases{
        {"input", [] { vorn::Game::handleEvents(); }},
        {"update", [] { vorn::Game::world()->update(); }},
        {"draw", [] { vorn::Game::world()->draw(); }},
        {"flip", [] { vorn::Game::window()->flipDisplay(); }},
    };
    return phases;
}

namespace {

// Takes a copy because it sorts, and needs at least one value. An even count averages the middle
// two: for 100 values, those at 49 and 50.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Processor time of the whole process, all its threads (the rasteriser's among them) together:
// the work a frame costs, whatever else the machine is running meanwhile.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

FrameTimer::FrameTimer(benchmark::State& state) : state_(state) {
    seconds_.reserve(static_cast<std::size_t>(state.max_iterations));
}

void FrameTimer::measure(const std::function<void()>& work) {
    const std::uint64_t faults = pageFaults();
    const std::uint64_t allocated = allocations();
    const double wall = wallSeconds();
    const double start = processSeconds();
    work();
    record(processSeconds() - start, wallSeconds() - wall, faults, allocated);
}

void FrameTimer::measure(const std::vector<Phase>& phases) {
    // The first call fixes the names and the number of phases, so later calls must pass the same
    // list. This is done before the readings below, so its allocations are not charged to the
    // frame.
    if (phaseNames_.empty()) {
        for (const Phase& phase : phases) {
            phaseNames_.push_back(phase.name);
        }
        phaseSeconds_.resize(phases.size());
    }
    const std::uint64_t faults = pageFaults();
    const std::uint64_t allocated = allocations();
    const double wall = wallSeconds();
    double total = 0.0;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const double start = processSeconds();
        phases[i].work();
        const double seconds = processSeconds() - start;
        phaseSeconds_[i].push_back(seconds);
        // The frame's processor time is the sum of its phases, which leaves out the bookkeeping
        // between them; the wall time spans the whole loop.
        total += seconds;
    }
    record(total, wallSeconds() - wall, faults, allocated);
}

void FrameTimer::record(double seconds, double wall, std::uint64_t faults,
                        std::uint64_t allocated) {
    // The totals are read before the push_backs, whose own growth would otherwise count as the
    // frame's.
    allocations_ += allocations() - allocated;
    faults_ += pageFaults() - faults;
    seconds_.push_back(seconds);
    wallSeconds_.push_back(wall);
    // This is the time the library reports for benchmarks registered with UseManualTime.
    state_.SetIterationTime(seconds);
}

FrameTimer::~FrameTimer() {
    // Without a measured frame there is no median and nothing to divide by, so no counters are
    // set.
    if (seconds_.empty()) {
        return;
    }
    const auto frames = static_cast<double>(seconds_.size());
    state_.counters["frame_ms"] = median(seconds_) * 1000.0;
    state_.counters["wall_ms"] = median(wallSeconds_) * 1000.0;
    for (std::size_t i = 0; i < phaseNames_.size(); ++i) {
        state_.counters[std::string(phaseNames_[i]) + "_ms"] = median(phaseSeconds_[i]) * 1000.0;
    }
    // Faults and allocations are means, not medians: 250 faults over 100 frames give 2.5.
    state_.counters["faults"] = static_cast<double>(faults_) / frames;
    state_.counters["allocs"] = static_cast<double>(allocations_) / frames;
}

} // namespace bench
