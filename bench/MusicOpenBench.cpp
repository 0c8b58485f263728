// What the check of an Ogg file's pages costs when music is opened: the battle theme, the music
// the game opens when Play is pressed, opened by SFML alone, unchecked, and after the check of
// its pages, in turns within each run. The ratio is against the unchecked opening.
#include "BenchSupport.hpp"

#include <Vorn/Audio/OggPages.hpp>

#include <SFML/Audio/Music.hpp>
#include <SFML/System/FileInputStream.hpp>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* battleMusicPath = "assets/music/get_fire.ogg";

void opened(bool done) {
    if (!done) {
        throw std::runtime_error(std::string("cannot open ") + battleMusicPath);
    }
}

void BM_BattleMusicOpen(benchmark::State& state) {
    const std::vector<double> medians =
        bench::medianMsInTurns(state, {
                                          [] {
                                              sf::Music music;
                                              opened(music.openFromFile(battleMusicPath));
                                          },
                                          [] {
                                              sf::FileInputStream in;
                                              sf::Music music;
                                              opened(in.open(battleMusicPath) &&
                                                     vorn::detail::oggPagesRefusal(in).empty() &&
                                                     music.openFromFile(battleMusicPath));
                                          },
                                      });
    state.counters["unchecked_ms"] = medians[0];
    state.counters["checked_ms"] = medians[1];
    state.counters["checked_ratio"] = medians[1] / medians[0];
}

} // namespace

BENCHMARK(BM_BattleMusicOpen)->Unit(benchmark::kMillisecond)->Iterations(30);
