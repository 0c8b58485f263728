// Checks the assets that the build generates: every file the game reads is there and loads
// with SFML, the pictures have the sizes and frame grids the game relies on, every sound is
// stereo and long enough, the loops have no click at their seam, and the generator writes
// the same bytes on every run.
#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// The game reads its assets relative to its working folder; the tests run beside a link to
// the generated folder.
const fs::path assets = "assets";

sf::Image loadImage(const std::string& path) {
    sf::Image image;
    EXPECT_TRUE(image.loadFromFile((assets / path).string())) << path;
    return image;
}

bool transparent(const sf::Image& image, unsigned x, unsigned y) {
    return image.getPixel(x, y).a == 0;
}

int differingPixels(const sf::Image& a, unsigned ax, const sf::Image& b, unsigned bx,
                    unsigned width, unsigned height) {
    int count = 0;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            if (a.getPixel(ax + x, y) != b.getPixel(bx + x, y))
                ++count;
    return count;
}

constexpr unsigned frameWidth = 16;
constexpr unsigned frameHeight = 20;
constexpr unsigned cell = frameWidth + 1;

// Opaque pixels in rows [top, bottom) of frame number frame.
int litPixels(const sf::Image& sheet, unsigned frame, unsigned top, unsigned bottom) {
    int count = 0;
    for (unsigned y = top; y < bottom; ++y)
        for (unsigned x = 0; x < frameWidth; ++x)
            if (!transparent(sheet, frame * cell + x, y))
                ++count;
    return count;
}

struct PictureCase {
    const char* path;
    unsigned minWidth, maxWidth, minHeight, maxHeight;
};

TEST(AssetsTest, EveryPictureLoadsAtASizeTheGameFits) {
    const PictureCase cases[] = {
        {"graphics/mainmenu_background.png", 800, 800, 600, 600},
        // The button's corner is at (200, 400): it must stay inside the 800 × 600 window.
        {"graphics/mainmenu_playbutton_inactive.png", 100, 600, 40, 200},
        {"graphics/mainmenu_playbutton_active.png", 100, 600, 40, 200},
        // The zoomed camera shows up to 200 units beyond the field's sides and 150 beyond its
        // top and bottom; the map starts 250 units before the field.
        {"graphics/starmap.png", 1450, 4096, 1400, 4096},
        {"graphics/beetle.png", 8 * cell - 1, 4096, frameHeight, frameHeight},
        {"graphics/beetle2.png", 8 * cell - 1, 4096, frameHeight, frameHeight},
        {"graphics/bullet.png", 1, 8, 2, 16},
        {"graphics/planet1.png", 48, 64, 48, 64},
        {"graphics/planet2.png", 48, 64, 48, 64},
        {"graphics/planet3.png", 48, 64, 48, 64},
        // Drawn twice as large in the window's corner.
        {"graphics/minimap.png", 50, 120, 40, 100},
        {"graphics/minimap2.png", 50, 120, 40, 100},
        // The window's icon.
        {"graphics/icon.png", 64, 64, 64, 64},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(fs::is_regular_file(assets / c.path));
        const sf::Vector2u size = loadImage(c.path).getSize();
        EXPECT_GE(size.x, c.minWidth);
        EXPECT_LE(size.x, c.maxWidth);
        EXPECT_GE(size.y, c.minHeight);
        EXPECT_LE(size.y, c.maxHeight);
    }
}

TEST(AssetsTest, SpriteSheetsHoldARowOfAtLeastEightFramesWithEmptyGaps) {
    for (const char* path : {"graphics/beetle.png", "graphics/beetle2.png"}) {
        SCOPED_TRACE(path);
        const sf::Image sheet = loadImage(path);
        const sf::Vector2u size = sheet.getSize();
        ASSERT_EQ(size.y, frameHeight);
        ASSERT_EQ((size.x + 1) % cell, 0u) << "width " << size.x << " is not 17 n - 1";
        const unsigned frames = (size.x + 1) / cell;
        ASSERT_GE(frames, 8u);
        for (unsigned frame = 0; frame < frames; ++frame) {
            EXPECT_GT(litPixels(sheet, frame, 0, frameHeight), 60)
                << "frame " << frame << " is nearly empty";
            // A pixel in the gap would show at the frame's edge when drawn.
            if (frame + 1 < frames) {
                for (unsigned y = 0; y < frameHeight; ++y)
                    EXPECT_TRUE(transparent(sheet, frame * cell + frameWidth, y))
                        << "gap after frame " << frame;
            }
        }
    }
}

TEST(AssetsTest, PlayerFramesShowTheEngineFlameOnlyWhenItBurns) {
    const sf::Image sheet = loadImage("graphics/beetle.png");
    // The nose points up, so the flame is in the bottom rows, below the hull.
    constexpr unsigned flameTop = 16;
    EXPECT_EQ(litPixels(sheet, 0, flameTop, frameHeight), 0) << "the ship at rest shows a flame";
    for (unsigned frame = 4; frame <= 7; ++frame)
        EXPECT_GT(litPixels(sheet, frame, flameTop, frameHeight), 0)
            << "frame " << frame << " has no flame";
    // The flame grows while the engine starts and burns in full in the running frames.
    EXPECT_LT(litPixels(sheet, 4, flameTop, frameHeight),
              litPixels(sheet, 6, flameTop, frameHeight));
    EXPECT_GT(differingPixels(sheet, 6 * cell, sheet, 7 * cell, frameWidth, frameHeight), 0)
        << "the running frames do not flicker";
}

TEST(AssetsTest, EnemyEngineFlickersAndTheShipsDiffer) {
    const sf::Image enemy = loadImage("graphics/beetle2.png");
    const sf::Image player = loadImage("graphics/beetle.png");
    EXPECT_GT(differingPixels(enemy, 6 * cell, enemy, 7 * cell, frameWidth, frameHeight), 0);
    EXPECT_GT(litPixels(enemy, 6, 16, frameHeight) + litPixels(enemy, 7, 16, frameHeight), 0);
    EXPECT_GT(differingPixels(player, 0, enemy, 0, frameWidth, frameHeight), 100);
}

TEST(AssetsTest, PlayButtonsAreTheSameSizeAndClearlyDifferent) {
    const sf::Image idle = loadImage("graphics/mainmenu_playbutton_inactive.png");
    const sf::Image lit = loadImage("graphics/mainmenu_playbutton_active.png");
    ASSERT_EQ(idle.getSize(), lit.getSize());
    const sf::Vector2u size = idle.getSize();
    // Its corner at (200, 400) centres it across the 800-pixel window.
    EXPECT_EQ(200u + size.x / 2, 400u);
    EXPECT_GT(differingPixels(idle, 0, lit, 0, size.x, size.y),
              static_cast<int>(size.x * size.y / 2));
}

TEST(AssetsTest, PlanetsAreDiscsOfTheirColour) {
    struct Case {
        const char* path;
        int dominant; // 0 red, 1 green, 2 blue
    };
    for (const Case& c : {Case{"graphics/planet1.png", 2}, Case{"graphics/planet2.png", 1},
                          Case{"graphics/planet3.png", 0}}) {
        SCOPED_TRACE(c.path);
        const sf::Image image = loadImage(c.path);
        const sf::Vector2u size = image.getSize();
        EXPECT_TRUE(transparent(image, 0, 0));
        EXPECT_TRUE(transparent(image, size.x - 1, 0));
        EXPECT_TRUE(transparent(image, 0, size.y - 1));
        EXPECT_TRUE(transparent(image, size.x - 1, size.y - 1));
        EXPECT_EQ(image.getPixel(size.x / 2, size.y / 2).a, 255);
        double sums[3] = {0, 0, 0};
        std::set<std::uint32_t> shades;
        for (unsigned y = 0; y < size.y; ++y)
            for (unsigned x = 0; x < size.x; ++x) {
                const sf::Color p = image.getPixel(x, y);
                if (p.a == 0)
                    continue;
                sums[0] += p.r;
                sums[1] += p.g;
                sums[2] += p.b;
                shades.insert(p.toInteger());
            }
        EXPECT_EQ(std::max_element(std::begin(sums), std::end(sums)) - std::begin(sums),
                  c.dominant);
        EXPECT_GT(shades.size(), 12u) << "a flat disc, not lit and shaded";
    }
}

TEST(AssetsTest, BackgroundsAreOpaqueAndDetailed) {
    for (const char* path : {"graphics/mainmenu_background.png", "graphics/starmap.png"}) {
        SCOPED_TRACE(path);
        const sf::Image image = loadImage(path);
        std::set<std::uint32_t> colours;
        bool opaque = true;
        for (unsigned y = 0; y < image.getSize().y; y += 3)
            for (unsigned x = 0; x < image.getSize().x; x += 3) {
                opaque = opaque && image.getPixel(x, y).a == 255;
                colours.insert(image.getPixel(x, y).toInteger());
            }
        EXPECT_TRUE(opaque);
        EXPECT_GT(colours.size(), 200u);
    }
}

TEST(AssetsTest, TheTwoMinimapsDiffer) {
    const sf::Image first = loadImage("graphics/minimap.png");
    const sf::Image second = loadImage("graphics/minimap2.png");
    const unsigned w = std::min(first.getSize().x, second.getSize().x);
    const unsigned h = std::min(first.getSize().y, second.getSize().y);
    EXPECT_GT(differingPixels(first, 0, second, 0, w, h), static_cast<int>(w * h / 4));
}

TEST(AssetsTest, FontLoads) {
    sf::Font font;
    EXPECT_TRUE(font.loadFromFile((assets / "fonts/PlanetFont.ttf").string()));
}

struct Decoded {
    unsigned channels = 0;
    unsigned rate = 0;
    std::vector<sf::Int16> samples; // interleaved
    double seconds() const {
        return channels && rate ? samples.size() / double(channels) / rate : 0.0;
    }
};

Decoded decode(const std::string& path) {
    sf::InputSoundFile file;
    Decoded decoded;
    if (!file.openFromFile((assets / path).string()))
        return decoded;
    decoded.channels = file.getChannelCount();
    decoded.rate = file.getSampleRate();
    decoded.samples.resize(static_cast<std::size_t>(file.getSampleCount()));
    decoded.samples.resize(
        static_cast<std::size_t>(file.read(decoded.samples.data(), decoded.samples.size())));
    return decoded;
}

struct SoundCase {
    const char* path;
    bool music;
    double minSeconds, maxSeconds;
};

const SoundCase soundCases[] = {
    {"sounds/shoot_sound.wav", false, 0.05, 0.6},
    {"sounds/thruster3.ogg", false, 0.5, 10.0},
    {"music/title1.ogg", true, 30.0, 300.0},
    {"music/get_fire.ogg", true, 30.0, 300.0},
};

TEST(AssetsTest, EverySoundLoadsInStereoAndIsLongEnough) {
    for (const SoundCase& c : soundCases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(fs::is_regular_file(assets / c.path));
        // Loaded the way the game loads it.
        if (c.music) {
            sf::Music music;
            EXPECT_TRUE(music.openFromFile((assets / c.path).string()));
        } else {
            sf::SoundBuffer buffer;
            EXPECT_TRUE(buffer.loadFromFile((assets / c.path).string()));
        }
        const Decoded sound = decode(c.path);
        // A mono sound would be placed in space and fade as the player's ship flies away.
        EXPECT_EQ(sound.channels, 2u);
        EXPECT_GE(sound.seconds(), c.minSeconds);
        EXPECT_LE(sound.seconds(), c.maxSeconds);
        const auto loudest =
            std::max_element(sound.samples.begin(), sound.samples.end(),
                             [](sf::Int16 a, sf::Int16 b) { return std::abs(a) < std::abs(b); });
        ASSERT_NE(loudest, sound.samples.end());
        // The game's music peaks near -18 dB of full scale by design, below the shots.
        EXPECT_GT(std::abs(*loudest), 2000) << "nearly silent";
    }
}

// The jump from the last frame back to the first, against the typical step between
// neighbouring frames inside the sound: a loop that clicks jumps far more than it steps.
TEST(AssetsTest, LoopsRunIntoTheirStartWithoutAClick) {
    for (const char* path : {"sounds/thruster3.ogg", "music/title1.ogg", "music/get_fire.ogg"}) {
        SCOPED_TRACE(path);
        const Decoded sound = decode(path);
        ASSERT_EQ(sound.channels, 2u);
        const std::size_t frames = sound.samples.size() / 2;
        ASSERT_GT(frames, 1000u);
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const auto at = [&](std::size_t frame) {
                return double(sound.samples[frame * 2 + channel]);
            };
            double squares = 0.0;
            for (std::size_t i = 1; i < frames; ++i)
                squares += (at(i) - at(i - 1)) * (at(i) - at(i - 1));
            const double typicalStep = std::sqrt(squares / double(frames - 1));
            const double seam = std::fabs(at(0) - at(frames - 1));
            EXPECT_LE(seam, 4.0 * typicalStep + 64.0) << "channel " << channel;
        }
    }
}

TEST(AssetsTest, ShotStartsAndEndsQuietly) {
    const Decoded shot = decode("sounds/shoot_sound.wav");
    ASSERT_GE(shot.samples.size(), 4u);
    for (std::size_t i = shot.samples.size() - 4; i < shot.samples.size(); ++i)
        EXPECT_LE(std::abs(shot.samples[i]), 200) << "the zap is cut off, which clicks";
}

// The generator, run as the build runs it.
std::string generatorPath() {
#ifdef ASSETGEN_PATH
    return ASSETGEN_PATH;
#else
    const char* fromEnvironment = std::getenv("ASSETGEN");
    return fromEnvironment ? fromEnvironment : "";
#endif
}

// The text in single quotes, for the shell. Appended piece by piece: GCC 12 at -O3 reports a
// false overlap (-Wrestrict) for a literal followed by a temporary string.
std::string quoted(const std::string& text) {
    std::string result = "'";
    result += text;
    result += '\'';
    return result;
}

int runGenerator(const std::string& arguments) {
    const int status =
        std::system((quoted(generatorPath()) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "assetgen-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("Could not make a scratch folder from " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<fs::path> filesUnder(const fs::path& root) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), root));
    return files;
}

TEST(AssetsTest, GeneratorWritesTheSameBytesOnEveryRun) {
    if (generatorPath().empty())
        GTEST_SKIP() << "the generator's path is unknown: build with ASSETGEN_PATH or set ASSETGEN";
    const ScratchFolder scratch;
    const fs::path first = scratch.path() / "first", second = scratch.path() / "second";
    ASSERT_EQ(runGenerator(quoted(first.string())), 0);
    ASSERT_EQ(runGenerator(quoted(second.string())), 0);

    const std::set<fs::path> files = filesUnder(first);
    EXPECT_EQ(files, filesUnder(second));
    EXPECT_EQ(files.size(), 17u);
    for (const fs::path& file : files) {
        EXPECT_TRUE(contents(first / file) == contents(second / file))
            << file << " differs between runs";
        // The build's folder came from the same generator.
        EXPECT_TRUE(contents(first / file) == contents(assets / file))
            << file << " differs from the build's";
    }
}

TEST(AssetsTest, GeneratorRefusesBadCommandLinesAndUnwritableFolders) {
    if (generatorPath().empty())
        GTEST_SKIP() << "the generator's path is unknown: build with ASSETGEN_PATH or set ASSETGEN";
    EXPECT_EQ(runGenerator(""), 2);
    EXPECT_EQ(runGenerator("a b"), 2);
    const ScratchFolder scratch;
    // A folder cannot be made beneath a plain file.
    std::ofstream(scratch.path() / "plain").put('x');
    EXPECT_EQ(runGenerator(quoted((scratch.path() / "plain" / "assets").string())), 1);
}

TEST(AssetsTest, IconShowsTheBurningShipOnADiscAtEverySize) {
    if (generatorPath().empty())
        GTEST_SKIP() << "the generator's path is unknown: build with ASSETGEN_PATH or set ASSETGEN";
    const ScratchFolder scratch;
    const std::string folder = quoted(scratch.path().string());
    const std::string icons = "--icons " + folder;
    ASSERT_EQ(runGenerator(icons + " 32 64 128 256"), 0);
    const sf::Image sheet = loadImage("graphics/beetle.png");
    constexpr unsigned burning = 6;
    for (const unsigned size : {32u, 64u, 128u, 256u}) {
        SCOPED_TRACE(size);
        sf::Image icon;
        ASSERT_TRUE(icon.loadFromFile(
            (scratch.path() / ("quillmere-" + std::to_string(size) + ".png")).string()));
        ASSERT_EQ(icon.getSize(), sf::Vector2u(size, size));
        for (const auto& [x, y] :
             {std::pair{0u, 0u}, {size - 1, 0u}, {0u, size - 1}, {size - 1, size - 1}})
            EXPECT_TRUE(transparent(icon, x, y)) << "corner " << x << ", " << y;
        EXPECT_EQ(icon.getPixel(size / 2, size / 8).a, 255) << "the disc is not opaque";

        // Every opaque pixel of the ship's frame, as a square of scale × scale in the middle.
        const unsigned scale = size / 32;
        const unsigned left = (size - frameWidth * scale) / 2,
                       top = (size - frameHeight * scale) / 2;
        int shipPixels = 0;
        for (unsigned y = 0; y < frameHeight; ++y)
            for (unsigned x = 0; x < frameWidth; ++x) {
                const sf::Color pixel = sheet.getPixel(burning * cell + x, y);
                if (pixel.a != 255)
                    continue;
                ++shipPixels;
                for (unsigned dy = 0; dy < scale; ++dy)
                    for (unsigned dx = 0; dx < scale; ++dx)
                        ASSERT_EQ(icon.getPixel(left + x * scale + dx, top + y * scale + dy), pixel)
                            << "ship pixel " << x << ", " << y;
            }
        EXPECT_GT(shipPixels, 100);
    }
    EXPECT_TRUE(contents(assets / "graphics/icon.png") ==
                contents(scratch.path() / "quillmere-64.png"))
        << "the window's icon is not the package's 64-pixel icon";

    for (const char* size : {"33", "0", "64px"})
        EXPECT_EQ(runGenerator(icons + " " + size), 1) << size;
    EXPECT_EQ(runGenerator(icons), 2);
}

} // namespace
