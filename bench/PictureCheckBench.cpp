// What loading a picture within the bounds of its header costs: the star map, the largest
// picture the game loads when Play is pressed, loaded into a texture three ways in turns within
// each run, so that all see the same machine: by SFML's decoder alone, unchecked; by SFML's
// decoder after the checks of the header and the image data (PictureHeader::admits, which
// inflates the image data once more to count it); and as the engine loads it (PictureFile,
// which decodes a PNG with libpng). The ratios are against the unchecked load.
#include <Vorn/Graphics/PictureFile.hpp>
#include <Vorn/Graphics/PictureHeader.hpp>

#include "BenchSupport.hpp"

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

void loaded(bool done, const sf::Texture& texture) {
    if (!done) {
        throw std::runtime_error(std::string("cannot load ") + starMapPath);
    }
    benchmark::DoNotOptimize(texture.getNativeHandle());
}

void BM_StarMapLoad(benchmark::State& state) {
    const std::vector<double> medians =
        bench::medianMsInTurns(state, {
                                          [] {
                                              sf::Texture texture;
                                              loaded(texture.loadFromFile(starMapPath), texture);
                                          },
                                          [] {
                                              sf::Texture texture;
                                              loaded(vorn::PictureHeader::admits(starMapPath) &&
                                                         texture.loadFromFile(starMapPath),
                                                     texture);
                                          },
                                          [] {
                                              sf::Texture texture;
                                              sf::Image image;
                                              loaded(vorn::PictureFile::load(starMapPath, image) &&
                                                         texture.loadFromImage(image),
                                                     texture);
                                          },
                                      });
    const double unchecked = medians[0];
    const double checked = medians[1];
    const double engine = medians[2];
    state.counters["unchecked_ms"] = unchecked;
    state.counters["checked_ms"] = checked;
    state.counters["engine_ms"] = engine;
    state.counters["checked_ratio"] = checked / unchecked;
    state.counters["engine_ratio"] = engine / unchecked;
}

} // namespace

BENCHMARK(BM_StarMapLoad)->Unit(benchmark::kMillisecond)->Iterations(30);
