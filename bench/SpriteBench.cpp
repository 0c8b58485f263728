// N entities with one picture each, all of them sharing one texture and all inside the window,
// drawn by the engine; against what a user would write without it, one SFML draw call per
// sprite; and against one vertex array holding every quad, the least this rasteriser can do.
#include "BenchSupport.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Graphics/SpriteBatch.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Window/Event.hpp>

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* picturePath = "assets/graphics/bullet.png";
constexpr int warmUpFrames = 5;

// The same places for every contender: spread over the window, every picture wholly inside it.
std::vector<sf::Vector2f> places(int count, sf::Vector2u pictureSize) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> x(0.0f,
                                            static_cast<float>(bench::windowWidth - pictureSize.x));
    std::uniform_real_distribution<float> y(
        0.0f, static_cast<float>(bench::windowHeight - pictureSize.y));
    std::vector<sf::Vector2f> result;
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        result.emplace_back(x(rng), y(rng));
    }
    return result;
}

const sf::Texture& texture() {
    static const sf::Texture loaded = [] {
        sf::Texture texture;
        if (!texture.loadFromFile(picturePath)) {
            throw std::runtime_error(std::string("cannot load ") + picturePath);
        }
        return texture;
    }();
    return loaded;
}

class SpriteWorld : public vorn::World {
public:
    explicit SpriteWorld(int count) {
        const vorn::Image& picture = Resources::get<vorn::Image>(picturePath);
        for (const sf::Vector2f place : places(count, texture().getSize())) {
            makeEntity<vorn::Entity>(vorn::Vector<float>(place.x, place.y))
                ->makeGraphic<vorn::Image>(picture);
        }
    }
};

// The 1,000 entities of a SpriteWorld inside the window, and `count - 1000` more far outside it,
// strewn 5,000 to 50,000 units away, that never come into view.
class MostlyUnseenWorld : public SpriteWorld {
public:
    explicit MostlyUnseenWorld(int count) : SpriteWorld(seen) {
        const vorn::Image& picture = Resources::get<vorn::Image>(picturePath);
        std::mt19937 rng(77);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = seen; i < count; ++i) {
            const float angle = unit(rng) * 2.0f * std::numbers::pi_v<float>;
            const float distance = 5000.0f + 45000.0f * unit(rng);
            makeEntity<vorn::Entity>(vorn::Vector<float>(400.0f + std::cos(angle) * distance,
                                                         300.0f + std::sin(angle) * distance))
                ->makeGraphic<vorn::Image>(picture);
        }
    }

    static constexpr int seen = 1000;
};

// The window's events are read as the engine reads them, so that all three pay for that alike.
void drainEvents(sf::RenderWindow& window) {
    sf::Event event;
    while (window.pollEvent(event)) {
    }
}

// Draws a few frames to settle the driver, then times each frame.
template <typename Draw>
void measureFrames(benchmark::State& state, const Draw& draw) {
    for (int i = 0; i < warmUpFrames; ++i) {
        draw();
    }
    bench::FrameTimer timer(state);
    for (auto _ : state) {
        timer.measure(draw);
    }
}

void BM_SpritesEngine(benchmark::State& state) {
    bench::enterWorld<SpriteWorld>(static_cast<int>(state.range(0)));
    for (int i = 0; i < warmUpFrames; ++i) {
        bench::frame();
    }
    bench::FrameTimer timer(state);
    for (auto _ : state) {
        timer.measure(bench::framePhases());
    }
}

// What drawing costs when all but 1,000 entities are out of view: the world of 100,000 against
// the world of those 1,000 alone.
void BM_DrawMostlyUnseen(benchmark::State& state) {
    bench::enterWorld<MostlyUnseenWorld>(static_cast<int>(state.range(0)));
    for (int i = 0; i < warmUpFrames; ++i) {
        bench::frame();
    }
    bench::FrameTimer timer(state);
    for (auto _ : state) {
        timer.measure(bench::framePhases());
    }
}

// The engine drawing each image with its own SFML draw call, as before sprite batching.
void BM_SpritesEngineUnbatched(benchmark::State& state) {
    vorn::SpriteBatch::setEnabled(false);
    BM_SpritesEngine(state);
    vorn::SpriteBatch::setEnabled(true);
}

void BM_SpritesBare(benchmark::State& state) {
    // No scene of the engine's runs beside (the Universe's music streams on a thread).
    bench::enterWorld<vorn::World>();
    sf::RenderWindow& window = vorn::Game::window()->SFMLWindow();
    std::vector<sf::Sprite> sprites;
    for (const sf::Vector2f place : places(static_cast<int>(state.range(0)), texture().getSize())) {
        sprites.emplace_back(texture()).setPosition(place);
    }
    const auto draw = [&] {
        drainEvents(window);
        for (const sf::Sprite& sprite : sprites) {
            window.draw(sprite);
        }
        window.display();
        window.clear(sf::Color::Black);
    };
    measureFrames(state, draw);
}

void BM_SpritesVertexArray(benchmark::State& state) {
    // No scene of the engine's runs beside (the Universe's music streams on a thread).
    bench::enterWorld<vorn::World>();
    sf::RenderWindow& window = vorn::Game::window()->SFMLWindow();
    const sf::Vector2f size(texture().getSize());
    sf::VertexArray quads(sf::Quads);
    for (const sf::Vector2f place : places(static_cast<int>(state.range(0)), texture().getSize())) {
        quads.append(sf::Vertex(place, {0.0f, 0.0f}));
        quads.append(sf::Vertex(place + sf::Vector2f(size.x, 0.0f), {size.x, 0.0f}));
        quads.append(sf::Vertex(place + size, size));
        quads.append(sf::Vertex(place + sf::Vector2f(0.0f, size.y), {0.0f, size.y}));
    }
    const sf::RenderStates states(&texture());
    const auto draw = [&] {
        drainEvents(window);
        window.draw(quads, states);
        window.display();
        window.clear(sf::Color::Black);
    };
    measureFrames(state, draw);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("sprites")
        ->Arg(100)
        ->Arg(1000)
        ->Arg(10000)
        ->Iterations(100)
        ->Repetitions(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_SpritesEngine)->Apply(sizes);
BENCHMARK(BM_DrawMostlyUnseen)
    ->ArgName("entities")
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(100)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesEngineUnbatched)->Apply(sizes);
BENCHMARK(BM_SpritesBare)->Apply(sizes);
BENCHMARK(BM_SpritesVertexArray)->Apply(sizes);
