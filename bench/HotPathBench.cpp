// The engine's operations that run many times a frame, each on its own: the collision query,
// the world's update walk, the check of its list, the event walk, a log entry and a cached
// resource lookup.
#include "BenchSupport.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/EventHandler.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/ListCheck.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

class Typed : public vorn::Entity {
public:
    Typed(vorn::Vector<float> pos, const std::vector<std::string>& types) : vorn::Entity(pos) {
        for (const auto& type : types) {
            addType(type);
        }
        setHitbox({0.0, 0.0, 16.0, 16.0});
    }
};

// A ship among twelve planets (one red one under it) and `bullets` bullets far away, half of
// each side, as the Universe is after a long game; the ship asks for what it touches of `type`.
void collideAmongBullets(benchmark::State& state, const std::string& type) {
    bench::benchWindow();
    vorn::World world;
    const auto ship = world.makeEntity<Typed>(vorn::Vector<float>(500.0f, 500.0f),
                                              std::vector<std::string>{"PlayerSpaceship"});
    for (int i = 0; i < 12; ++i) {
        const std::string colour =
            i == 0 ? "RedPlanet" : (i % 2 == 0 ? "GreenPlanet" : "BluePlanet");
        const float x = i == 0 ? 505.0f : 100.0f * static_cast<float>(i);
        world.makeEntity<Typed>(vorn::Vector<float>(x, i == 0 ? 505.0f : 50.0f),
                                std::vector<std::string>{"Planet", colour});
    }
    const auto bullets = state.range(0);
    for (std::int64_t i = 0; i < bullets; ++i) {
        const float far = 5000.0f + static_cast<float>(i);
        world.makeEntity<Typed>(
            vorn::Vector<float>(far, far),
            std::vector<std::string>{i % 2 == 0 ? "PlayerBullet" : "EnemyBullet"});
    }
    world.update();
    for (auto _ : state) {
        auto hits = ship->collide(type);
        benchmark::DoNotOptimize(hits.data());
    }
}

// Its cost must not grow with entities of other types.
void BM_CollideOtherTypes(benchmark::State& state) { collideAmongBullets(state, "RedPlanet"); }

// A ship asking for the bullets that hurt it looks only at those filed in its own cells.
void BM_CollideOwnType(benchmark::State& state) { collideAmongBullets(state, "EnemyBullet"); }

// The walk of an unchanging world: every entity's update (which does nothing here), then the
// additions, moves and removals, of which there are none.
void BM_WorldUpdate(benchmark::State& state) {
    bench::benchWindow();
    vorn::World world;
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        world.makeEntity<vorn::Entity>(vorn::Vector<float>(0.0f, 0.0f));
    }
    world.update();
    for (auto _ : state) {
        world.update();
    }
}

// A list of `entities` entities, each with an image of its own, as bullets are.
std::vector<std::unique_ptr<vorn::Entity>> listOf(std::int64_t entities) {
    std::vector<std::unique_ptr<vorn::Entity>> list;
    for (std::int64_t i = 0; i < entities; ++i) {
        list.push_back(std::make_unique<vorn::Entity>(vorn::Vector<float>(0.0f, 0.0f)));
        list.back()->makeGraphic<vorn::Image>();
    }
    return list;
}

// What the world does each frame to learn that its list is as it left it: a comparison of
// pointers with its own copy of them.
void BM_ListCheck(benchmark::State& state) {
    const auto list = listOf(state.range(0));
    vorn::detail::ListCheck check;
    check.reordered(list, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(check.matches(list));
    }
}

// What the world would do each frame without that copy: read every entity to find that the
// layers are still in order and that no entity is marked for removal.
void BM_ListWalk(benchmark::State& state) {
    const auto list = listOf(state.range(0));
    const auto byLayer = [](const auto& a, const auto& b) { return a->getLayer() < b->getLayer(); };
    const auto marked = [](const auto& entity) { return entity->isRemoved(); };
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::is_sorted(list.begin(), list.end(), byLayer));
        benchmark::DoNotOptimize(std::any_of(list.begin(), list.end(), marked));
    }
}

// A bullet's move as its update makes it (moveBy, setPos, the world told, its key table's
// still area asked), among 100,000 others; the moves stay inside the bullet's grid cell.
void BM_MoveWithinCell(benchmark::State& state) {
    bench::benchWindow();
    vorn::World world;
    const auto count = state.range(0);
    std::vector<vorn::observing_ptr<Typed>> moving;
    for (std::int64_t i = 0; i < count; ++i) {
        // 40 units into a cell of the grid's 60 x 60 middle ones: a step of one stays inside.
        const auto cell = [](std::int64_t n) { return 128.0f * static_cast<float>(n % 60 - 30); };
        moving.push_back(
            world.makeEntity<Typed>(vorn::Vector<float>(cell(i) + 40.0f, cell(i / 60) + 40.0f),
                                    std::vector<std::string>{"PlayerBullet"}));
    }
    world.update();
    std::size_t next = 0;
    float step = 1.0f;
    for (auto _ : state) {
        moving[next]->moveBy({step, 0.0f});
        if (++next == moving.size()) {
            next = 0;
            step = -step;
        }
    }
}

// 100 pairs, every other condition holding.
void BM_Propagate(benchmark::State& state) {
    vorn::EventHandler handler;
    std::vector<std::unique_ptr<vorn::EventHandler::Connection>> connections;
    int ran = 0;
    for (int i = 0; i < 100; ++i) {
        const bool holds = i % 2 == 0;
        connections.push_back(handler.connect([holds] { return holds; }, [&ran] { ++ran; }));
    }
    for (auto _ : state) {
        handler.propagate();
    }
    benchmark::DoNotOptimize(ran);
}

// Drawing entities whose one picture lies far outside the window: the transform is written,
// the picture is not handed to SFML. With one entity the cost is the engine's arithmetic alone;
// with many, the memory that the walk touches shows too.
void BM_DrawOffScreen(benchmark::State& state) {
    bench::benchWindow();
    vorn::World world;
    const vorn::Image& picture = Resources::get<vorn::Image>("assets/graphics/bullet.png");
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        const float far = 5000.0f + static_cast<float>(i);
        const auto entity = world.makeEntity<vorn::Entity>(vorn::Vector<float>(far, -far));
        entity->makeGraphic<vorn::Image>(picture);
        entity->setRotation(static_cast<float>(i % 360));
    }
    world.update();
    for (auto _ : state) {
        world.draw();
    }
}

void BM_LogEntry(benchmark::State& state) {
    for (auto _ : state) {
        vorn::Game::log << "Benchmark entry" << std::endl;
    }
}

void BM_ResourcesGet(benchmark::State& state) {
    bench::benchWindow();
    const std::string path = "assets/graphics/bullet.png";
    Resources::get<vorn::Image>(path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&Resources::get<vorn::Image>(path));
    }
}

// Both collision queries run among the same numbers of bullets.
void amongBullets(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("bullets")
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Repetitions(3)
        ->UseRealTime();
}

} // namespace

BENCHMARK(BM_CollideOtherTypes)->Apply(amongBullets);
BENCHMARK(BM_CollideOwnType)->Apply(amongBullets);
BENCHMARK(BM_WorldUpdate)
    ->ArgName("entities")
    ->Arg(1000)
    ->Arg(100000)
    ->Repetitions(3)
    ->UseRealTime();
BENCHMARK(BM_DrawOffScreen)
    ->ArgName("entities")
    ->Arg(1)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(3)
    ->UseRealTime();
BENCHMARK(BM_MoveWithinCell)->ArgName("entities")->Arg(100000)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_ListCheck)->ArgName("entities")->Arg(100000)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_ListWalk)->ArgName("entities")->Arg(100000)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Propagate)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_LogEntry)->Repetitions(3)->UseRealTime()->MinTime(0.1);
BENCHMARK(BM_ResourcesGet)->Repetitions(3)->UseRealTime();
