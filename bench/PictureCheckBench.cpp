// What loading a picture within the bounds of its header costs: the star map, the largest
// picture the game loads when Play is pressed, loaded into a texture three ways in turns within
// each run, so that all see the same machine: by SFML's decoder alone, unchecked; by SFML's
// decoder after the checks of the header and the image data (PictureHeader::admits, which
// inflates the image data once more to count it); and as the engine loads it (PictureFile,
// which decodes a PNG with libpng). The ratios are against the unchecked load.
#include <Vorn/Graphics/PictureFile.hpp>
#include <Vorn/Graphics/PictureHeader.hpp>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* starMapPath = "assets/graphics/starmap.png";

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void loaded(bool done, const sf::Texture& texture) {
    if (!done) {
        throw std::runtime_error(std::string("cannot load ") + starMapPath);
    }
    benchmark::DoNotOptimize(texture.getNativeHandle());
}

void BM_StarMapLoad(benchmark::State& state) {
    const std::array<std::function<void()>, 3> loads{
        [] {
            sf::Texture texture;
            loaded(texture.loadFromFile(starMapPath), texture);
        },
        [] {
            sf::Texture texture;
            loaded(vorn::PictureHeader::admits(starMapPath) && texture.loadFromFile(starMapPath),
                   texture);
        },
        [] {
            sf::Texture texture;
            sf::Image image;
            loaded(vorn::PictureFile::load(starMapPath, image) && texture.loadFromImage(image),
                   texture);
        },
    };
    std::array<std::vector<double>, 3> times;
    std::size_t first = 0;
    for (auto _ : state) {
        // Each goes first in turn, so that none gains from another's warm caches.
        first = (first + 1) % loads.size();
        for (std::size_t i = 0; i < loads.size(); ++i) {
            const std::size_t which = (first + i) % loads.size();
            const auto start = std::chrono::steady_clock::now();
            loads[which]();
            times[which].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    const double unchecked = median(times[0]);
    const double checked = median(times[1]);
    const double engine = median(times[2]);
    state.counters["unchecked_ms"] = unchecked;
    state.counters["checked_ms"] = checked;
    state.counters["engine_ms"] = engine;
    state.counters["checked_ratio"] = checked / unchecked;
    state.counters["engine_ratio"] = engine / unchecked;
}

} // namespace

BENCHMARK(BM_StarMapLoad)->Unit(benchmark::kMillisecond)->Iterations(30);
