// The floor for an engine with one object per entity: 100,000 separately allocated objects, each
// with a virtual update that moves it by its velocity, and a test of each against the view. The
// engine's own share of the 100,000-bullet frame is compared with this loop, timed the same way
// in the same run. The same loop over objects that take a bullet's memory tells how much of the
// difference is the memory itself.
#include "BenchSupport.hpp"

#include "Space/Bullet.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Vector.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

class Body {
public:
    Body(vorn::Vector<float> pos, vorn::Vector<float> velocity) : pos_(pos), velocity_(velocity) {}
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    virtual ~Body() = default;

    virtual void update() = 0;
    vorn::Vector<float> pos() const { return pos_; }

protected:
    vorn::Vector<float> pos_;
    vorn::Vector<float> velocity_;
};

class Drifting : public Body {
public:
    using Body::Body;
    void update() override { pos_ = pos_ + velocity_; }
};

// A drifting object as large as a `Bullet`: the loop reads what the plain one does, from objects
// spread over as much memory as bullets are.
class HeavyDrifting : public Drifting {
public:
    using Drifting::Drifting;

private:
    // Room only, never read.
    [[maybe_unused]] std::array<std::byte, sizeof(Bullet) - sizeof(Drifting)> rest_{};
};

// As large as the `Image` each bullet allocates right after itself.
using ImageSized = std::array<std::byte, sizeof(vorn::Image)>;

// The view of the bullet scenes: 400 x 300 world units around a point of the play field.
struct View {
    float left = 1800.0f;
    float top = 1850.0f;
    float right = 2200.0f;
    float bottom = 2150.0f;
    bool shows(vorn::Vector<float> pos) const {
        return left <= pos.x && pos.x <= right && top <= pos.y && pos.y <= bottom;
    }
};

// `Object` is the drifting body; with `imageSized`, each is followed by a block as large as an
// image, allocated right after it, as a bullet's constructor does.
template <typename Object, bool imageSized>
void runFloor(benchmark::State& state) {
    bench::benchWindow();
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<ImageSized>> images;
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        const float angle = unit(rng) * 2.0f * std::numbers::pi_v<float>;
        const vorn::Vector<float> direction(std::cos(angle), std::sin(angle));
        const float distance = 5000.0f + 45000.0f * unit(rng);
        bodies.push_back(std::make_unique<Object>(
            vorn::Vector<float>(2000.0f, 2000.0f) + direction * distance, direction * 2.0f));
        if constexpr (imageSized) {
            images.push_back(std::make_unique<ImageSized>());
        }
    }
    const View view;
    std::int64_t shown = 0;
    const auto frame = [&] {
        for (const auto& body : bodies) {
            body->update();
            shown += view.shows(body->pos()) ? 1 : 0;
        }
        benchmark::DoNotOptimize(shown);
    };
    bench::FrameTimer timer(state);
    for (auto _ : state) {
        timer.measure(frame);
    }
}

void BM_Floor(benchmark::State& state) { runFloor<Drifting, false>(state); }

// The same loop over objects with a bullet's two blocks: on a machine whose cache holds the plain
// loop's objects but not 100,000 bullets, this is what reading that much memory costs.
void BM_FloorAtBulletSize(benchmark::State& state) { runFloor<HeavyDrifting, true>(state); }

void floorFrames(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("objects")
        ->Arg(100000)
        ->Iterations(100)
        ->Repetitions(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Floor)->Apply(floorFrames);
BENCHMARK(BM_FloorAtBulletSize)->Apply(floorFrames);
