// assetgen: writes every picture, sound and piece of music the game reads into the assets
// folder given on the command line (graphics/, sounds/ and music/ beneath it). The output
// depends on nothing but this program, so every run writes the same bytes.
// assetgen --icons FOLDER SIZE...: writes the game's icon as FOLDER/quillmere-SIZE.png at
// each size instead.
#include "Pictures.hpp"
#include "SoundFile.hpp"
#include "Sounds.hpp"

#include <charconv>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Job {
    std::string path; // relative to the assets folder
    std::function<void(const fs::path&)> write;
};

std::vector<Job> jobs() {
    using namespace assetgen;
    const auto picture = [](Canvas (*paint)()) {
        return [paint](const fs::path& path) { paint().save(path); };
    };
    const auto sound = [](StereoBuffer (*synthesise)(), Looping looping) {
        return
            [synthesise, looping](const fs::path& path) { saveSound(synthesise(), path, looping); };
    };
    return {
        {"graphics/mainmenu_background.png", picture(titleBackground)},
        {"graphics/mainmenu_playbutton_inactive.png",
         [](const fs::path& p) { playButton(false).save(p); }},
        {"graphics/mainmenu_playbutton_active.png",
         [](const fs::path& p) { playButton(true).save(p); }},
        {"graphics/starmap.png", picture(starmap)},
        {"graphics/beetle.png", picture(playerSheet)},
        {"graphics/beetle2.png", picture(enemySheet)},
        {"graphics/bullet.png", picture(bullet)},
        {"graphics/planet1.png", [](const fs::path& p) { planet(PlanetKind::Blue).save(p); }},
        {"graphics/planet2.png", [](const fs::path& p) { planet(PlanetKind::Green).save(p); }},
        {"graphics/planet3.png", [](const fs::path& p) { planet(PlanetKind::Red).save(p); }},
        {"graphics/minimap.png", picture(minimap)},
        {"graphics/minimap2.png", picture(minimap2)},
        // The window's icon: the package's icon at the size a task bar shows.
        {"graphics/icon.png", [](const fs::path& p) { icon(windowIconSize).save(p); }},
        {"sounds/shoot_sound.wav", sound(shootSound, Looping::No)},
        {"sounds/thruster3.ogg", sound(thrusterLoop, Looping::Yes)},
        {"music/title1.ogg", sound(titleTheme, Looping::Yes)},
        {"music/get_fire.ogg", sound(battleTheme, Looping::Yes)},
    };
}

constexpr const char* usage = "usage: assetgen <assets-folder>\n"
                              "       assetgen --icons <folder> <size>...\n";

int writeIcons(const fs::path& folder, const std::vector<std::string>& sizes) {
    try {
        fs::create_directories(folder);
        for (const std::string& size : sizes) {
            int pixels = 0;
            const auto [end, failure] =
                std::from_chars(size.data(), size.data() + size.size(), pixels);
            if (failure != std::errc() || end != size.data() + size.size())
                throw std::invalid_argument("icon size is not a number: " + size);
            assetgen::icon(pixels).save(folder / ("quillmere-" + size + ".png"));
        }
    } catch (const std::exception& error) {
        std::cerr << "assetgen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--icons")
        return writeIcons(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (argc != 2) {
        std::cerr << usage;
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    try {
        const fs::path root = argv[1];
        for (const char* folder : {"graphics", "sounds", "music"})
            fs::create_directories(root / folder);
        // Every file is made from its own fixed seeds, so they can be made side by side
        // without changing a byte.
        std::vector<std::future<void>> running;
        for (const Job& job : jobs())
            running.push_back(std::async(std::launch::async, job.write, root / job.path));
        for (auto& job : running)
            job.get();
    } catch (const std::exception& error) {
        std::cerr << "assetgen: " << error.what() << '\n';
        return 1;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::cout << "assetgen: wrote the assets into " << argv[1] << " in " << elapsed.count()
              << " ms\n";
    return 0;
}
