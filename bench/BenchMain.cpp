// Runs the benchmarks (repetitions of different benchmarks interleaved at random, so that a busy
// spell of the machine does not land on one contender only), then prints the medians as a table
// and the figures by which runs are compared, one per line at the very end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Median {
    double seconds = 0.0; // per iteration: a frame, or one call of a hot operation
    std::map<std::string, double> counters;
};

// Keeps the median of every benchmark's repetitions while the console shows them.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    explicit MedianCollector(bool colour)
        : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
                continue;
            }
            Median median;
            median.seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters) {
                median.counters[name] = counter.value;
            }
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                key += "/" + run.run_name.args;
            }
            medians_[key] = median;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    std::optional<Median> find(const std::string& key) const {
        const auto found = medians_.find(key);
        if (found == medians_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    const std::map<std::string, Median>& all() const { return medians_; }

private:
    std::map<std::string, Median> medians_;
};

// The median frame of a frame benchmark, in milliseconds.
std::optional<double> frameMs(const MedianCollector& medians, const std::string& key) {
    const auto median = medians.find(key);
    if (!median || !median->counters.contains("frame_ms")) {
        return std::nullopt;
    }
    return median->counters.at("frame_ms");
}

// Least-squares slope of log(y) against log(x).
std::optional<double> logSlope(const std::vector<std::pair<double, double>>& points) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (const auto& [x, y] : points) {
        const double lx = std::log(x);
        const double ly = std::log(y);
        sx += lx;
        sy += ly;
        sxx += lx * lx;
        sxy += lx * ly;
    }
    const auto n = static_cast<double>(points.size());
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

void printTable(const MedianCollector& medians) {
    std::printf(
        "\nFrames: processor time of the whole process in ms (each run's median frame, then the "
        "median\n"
        "over the repetitions; the parts are medians of their own, so they need not add up), and\n"
        "the median wall time of the same frames\n");
    std::printf("%-36s %10s %8s %8s %8s %8s %8s %12s %12s\n", "benchmark", "frame ms", "input",
                "update", "draw", "flip", "wall ms", "faults/frame", "allocs/frame");
    const auto part = [](const Median& median, const char* name) {
        const auto found = median.counters.find(name);
        return found == median.counters.end() ? 0.0 : found->second;
    };
    for (const auto& [key, median] : medians.all()) {
        if (median.counters.contains("frame_ms")) {
            std::printf("%-36s %10.3f %8.3f %8.3f %8.3f %8.3f %8.3f %12.1f %12.1f\n", key.c_str(),
                        part(median, "frame_ms"), part(median, "input_ms"),
                        part(median, "update_ms"), part(median, "draw_ms"), part(median, "flip_ms"),
                        part(median, "wall_ms"), part(median, "faults"), part(median, "allocs"));
        }
    }
    std::printf("\n%-36s %10s\n", "operation", "ns");
    for (const auto& [key, median] : medians.all()) {
        if (!median.counters.contains("frame_ms")) {
            std::printf("%-36s %10.1f\n", key.c_str(), median.seconds * 1e9);
        }
    }
    for (const char* key :
         {"BM_WorldUpdate/entities:1000", "BM_WorldUpdate/entities:100000",
          "BM_DrawOffScreen/entities:10000", "BM_DrawOffScreen/entities:100000"}) {
        if (const auto median = medians.find(key)) {
            const double entities =
                std::stod(std::string(key).substr(std::string(key).find(':') + 1));
            std::printf("%-36s %10.2f per entity\n", key, median->seconds * 1e9 / entities);
        }
    }
    std::printf("\n");
}

void printFigure(const char* name, std::optional<double> value) {
    if (value) {
        std::printf("%s %.3f\n", name, *value);
    } else {
        std::printf("%s n/a\n", name);
    }
}

void printFigures(const MedianCollector& medians) {
    const auto engine = frameMs(medians, "BM_SpritesEngine/sprites:10000");
    const auto bare = frameMs(medians, "BM_SpritesBare/sprites:10000");
    const auto batch = frameMs(medians, "BM_SpritesVertexArray/sprites:10000");
    // Every bullet scene holds the same 100 bullets in view; the one with those alone is the
    // base for what the others, out of view, add.
    const auto opening = frameMs(medians, "BM_Universe/bullets:0");
    const auto inView = frameMs(medians, "BM_Universe/bullets:100");
    const auto with10k = frameMs(medians, "BM_Universe/bullets:10000");
    const auto with100k = frameMs(medians, "BM_Universe/bullets:100000");

    std::vector<std::pair<double, double>> scaling;
    // The same for the engine's own work alone (input step, update, drawing), without the
    // rasteriser's flip, which is the same in every bullet scene and flattens the slope.
    std::vector<std::pair<double, double>> engineScaling;
    for (const double bullets : {1000.0, 10000.0, 100000.0}) {
        const std::string key = "BM_Universe/bullets:" + std::to_string(static_cast<int>(bullets));
        if (const auto ms = frameMs(medians, key)) {
            scaling.emplace_back(bullets, *ms);
        }
        if (const auto median = medians.find(key);
            median && median->counters.contains("update_ms")) {
            const auto& parts = median->counters;
            engineScaling.emplace_back(bullets, parts.at("input_ms") + parts.at("update_ms") +
                                                    parts.at("draw_ms"));
        }
    }

    // Said before the figures, which end the output.
    if (opening && inView && with10k) {
        std::printf("(the 10,000-bullet scene against the opening scene itself, its 100 bullets in "
                    "view included: %+.3f ms)\n",
                    *with10k - *opening);
    }
    if (const auto slope = logSlope(engineScaling)) {
        std::printf("(slope of log(time) against log(N) for the engine's own work in the bullet "
                    "scenes: %.3f)\n",
                    *slope);
    }
    const auto listCheck = medians.find("BM_ListCheck/entities:100000");
    const auto listWalk = medians.find("BM_ListWalk/entities:100000");
    if (listCheck && listWalk) {
        std::printf("(the check of the world's list against a walk of its entities at 100,000: "
                    "%.3f ms against %.3f ms)\n",
                    listCheck->seconds * 1e3, listWalk->seconds * 1e3);
    }
    printFigure("engine_vs_bare", engine && bare ? std::optional(*engine / *bare) : std::nullopt);
    printFigure("offscreen_10k_extra_ms",
                inView && with10k ? std::optional((*with10k - *inView) * 10000.0 / 9900.0)
                                  : std::nullopt);
    printFigure("bullets_100k_ms", with100k);
    printFigure("scaling_exponent", logSlope(scaling));
    printFigure("engine_vs_batch",
                engine && batch ? std::optional(*engine / *batch) : std::nullopt);

    // The engine's own share of the 100,000-bullet frame, without the flip, against the plain
    // loop over as many separately allocated objects.
    std::optional<double> engine100k;
    if (const auto median = medians.find("BM_Universe/bullets:100000");
        median && median->counters.contains("update_ms")) {
        const auto& parts = median->counters;
        engine100k = parts.at("input_ms") + parts.at("update_ms") + parts.at("draw_ms");
    }
    const auto floor100k = frameMs(medians, "BM_Floor/objects:100000");
    printFigure("engine_100k_ms", engine100k);
    printFigure("engine_vs_floor_100k",
                engine100k && floor100k ? std::optional(*engine100k / *floor100k) : std::nullopt);
    // The same share against the plain loop over objects that take as much memory as bullets.
    const auto heavyFloor100k = frameMs(medians, "BM_FloorAtBulletSize/objects:100000");
    printFigure("floor_at_bullet_size_100k_ms", heavyFloor100k);
    printFigure("engine_vs_floor_at_bullet_size_100k",
                engine100k && heavyFloor100k ? std::optional(*engine100k / *heavyFloor100k)
                                             : std::nullopt);
    // Drawing a world of 100,000 entities of which 1,000 are in view, against drawing those 1,000
    // alone: what the unseen ones cost.
    const auto drawPart = [&medians](const char* key) -> std::optional<double> {
        const auto median = medians.find(key);
        if (!median || !median->counters.contains("draw_ms")) {
            return std::nullopt;
        }
        return median->counters.at("draw_ms");
    };
    const auto drawAmong = drawPart("BM_DrawMostlyUnseen/entities:100000");
    const auto drawSeen = drawPart("BM_DrawMostlyUnseen/entities:1000");
    printFigure("draw_100k_offscreen_vs_visible",
                drawAmong && drawSeen ? std::optional(*drawAmong / *drawSeen) : std::nullopt);
    const auto memory = medians.find("BM_BulletMemory/bullets:100000");
    const auto counter = [&memory](const char* name) -> std::optional<double> {
        if (!memory || !memory->counters.contains(name)) {
            return std::nullopt;
        }
        return memory->counters.at(name);
    };
    printFigure("bytes_per_bullet", counter("heap_per_bullet"));
    printFigure("resident_bytes_per_bullet", counter("resident_per_bullet"));
}

} // namespace

int main(int argc, char** argv) {
    // Defaults first, so that the caller's own flags win.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, {interleave.data(), aggregatesOnly.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    MedianCollector medians(isatty(fileno(stdout)) != 0);
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    std::fflush(stdout);
    printTable(medians);
    printFigures(medians);
    return 0;
}
