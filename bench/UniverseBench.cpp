// The game's own scene: the Universe as its constructor leaves it, and the same with thousands
// of bullets that missed and fly on far outside the view (a long game piles them up), with 100
// more inside the view.
#include "BenchSupport.hpp"

#include "Space/Bullet.hpp"
#include "Space/PlayerSpaceship.hpp"
#include "Space/Universe.hpp"

#include <Vorn/Graphics/Image.hpp>

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <string>

namespace {

constexpr int bulletsInView = 100;
constexpr int warmUpFrames = 10;

// Bullets of both sides: `count` in all, of which up to 100 hang still in the view around the
// ship (not on it), the rest far outside the play field and flying away from it.
void addBullets(Universe& universe, int count) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const vorn::Vector<float> ship = universe.getPlayer()->getPos();
    const vorn::Vector<float> centre(Universe::worldWidth / 2.0f, Universe::worldHeight / 2.0f);
    for (int i = 0; i < count; ++i) {
        const float angle = unit(rng) * 2.0f * std::numbers::pi_v<float>;
        const vorn::Vector<float> direction(std::cos(angle), std::sin(angle));
        const std::string type = i % 2 == 0 ? "PlayerBullet" : "EnemyBullet";
        if (i < bulletsInView) {
            // The zoomed view shows 200 x 150 world units each way from the ship. Fired
            // backwards from a ship that moved forwards at the muzzle speed, they stand still.
            const float distance = 40.0f + 100.0f * unit(rng);
            const vorn::Vector<float> pos = ship + direction * distance;
            universe.makeEntity<Bullet>(pos, direction * -Bullet::speed, direction, "EnemyBullet");
        } else {
            const float distance = 5000.0f + 45000.0f * unit(rng);
            universe.makeEntity<Bullet>(centre + direction * distance,
                                        vorn::Vector<float>(0.0f, 0.0f), direction, type);
        }
    }
}

void runUniverse(benchmark::State& state) {
    const auto universe = bench::enterWorld<Universe>();
    addBullets(*universe, static_cast<int>(state.range(0)));
    // Shots fired long ago have stopped sounding; only the enemies' new ones should play.
    Bullet::shotPlayer().stopAll();
    // The ship would end the game once red planets or enemies had worn its shields down.
    const auto keepShipAlive = [&universe] {
        if (const auto ship = universe->getPlayer()) {
            ship->heal(ship->getMaxHealth());
        }
    };
    for (int i = 0; i < warmUpFrames; ++i) {
        bench::frame();
    }
    bench::FrameTimer timer(state);
    for (auto _ : state) {
        keepShipAlive();
        timer.measure(bench::framePhases());
    }
}

void BM_Universe(benchmark::State& state) { runUniverse(state); }

// The same scenes with every image handed to SFML, as before off-screen culling.
void BM_UniverseUnculled(benchmark::State& state) {
    vorn::Image::setCulling(false);
    runUniverse(state);
    vorn::Image::setCulling(true);
}

// Heap bytes in use, and resident bytes, of the whole process.
double heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    double size = 0.0;
    double resident = 0.0;
    statm >> size >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What 100,000 bullets add to the Universe in heap and resident memory, once they have been
// updated and drawn for a few frames. Memory freed by earlier benchmarks is handed back first, so
// that the bullets' pages are new ones.
void BM_BulletMemory(benchmark::State& state) {
    const auto universe = bench::enterWorld<Universe>();
    for (int i = 0; i < warmUpFrames; ++i) {
        bench::frame();
    }
    const auto bullets = static_cast<double>(state.range(0));
    for (auto _ : state) {
        malloc_trim(0);
        const double heap = heapBytes();
        const double resident = residentBytes();
        addBullets(*universe, static_cast<int>(state.range(0)));
        Bullet::shotPlayer().stopAll();
        for (int i = 0; i < warmUpFrames; ++i) {
            bench::frame();
        }
        state.counters["heap_per_bullet"] = (heapBytes() - heap) / bullets;
        state.counters["resident_per_bullet"] = (residentBytes() - resident) / bullets;
    }
}

// The off-screen figure is the difference of two scenes' frames, most of each being the same
// flip, which a busy machine makes vary by a millisecond or two: fifteen runs of each scene,
// interleaved with the others, keep the medians and their difference steady.
void frames(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("bullets")->Iterations(100)->Repetitions(15)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Universe)->Apply(frames)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BulletMemory)
    ->ArgName("bullets")
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniverseUnculled)->Apply(frames)->Arg(100)->Arg(10000);
