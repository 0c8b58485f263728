#include <Vorn/Audio/Music.hpp>
#include <Vorn/Audio/SoundEffect.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/Utility/Resources.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"

#include <SFML/Graphics/Font.hpp>
#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using testing_support::countLogEntries;
using testing_support::mediaPath;

namespace {

const std::string systemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Asked for while the program's statics are still being built, before any test runs.
const sf::Font* const earlyFont = &Resources::get<sf::Font>("test-media/early-missing.ttf");

// For each kind of resource: how to write a file of it, and whether an object holds that file.
struct ImageKind {
    static constexpr const char* tag = "image";
    using Type = vorn::Image;
    static std::string write(const std::string& name) {
        return testing_support::writePicture(name + ".png", 6, 4);
    }
    static bool holdsFile(const vorn::Image& image) {
        return image.getTextureSize() == vorn::Vector<unsigned>(6u, 4u);
    }
};

struct FontKind {
    static constexpr const char* tag = "font";
    using Type = sf::Font;
    static std::string write(const std::string& name) {
        const std::string path = mediaPath(name + ".ttf");
        std::filesystem::copy_file(systemFont, path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path;
    }
    static bool holdsFile(const sf::Font& font) { return !font.getInfo().family.empty(); }
};

struct SoundEffectKind {
    static constexpr const char* tag = "sound";
    using Type = vorn::SoundEffect;
    static std::string write(const std::string& name) {
        return testing_support::writeSound(name + ".wav", 0.1);
    }
    static bool holdsFile(const vorn::SoundEffect& sound) { return sound.isLoaded(); }
};

struct MusicKind {
    static constexpr const char* tag = "music";
    using Type = vorn::Music;
    static std::string write(const std::string& name) {
        return testing_support::writeSound(name + ".ogg", 0.5);
    }
    static bool holdsFile(const vorn::Music& music) { return music.isLoaded(); }
};

template <typename Kind>
class ResourcesKindTest : public ::testing::Test {
protected:
    using Type = typename Kind::Type;

    // A file name of its own per kind and test, since every test of this program shares the cache.
    static std::string name(const std::string& stem) { return stem + "-" + Kind::tag; }
};

using Kinds = ::testing::Types<ImageKind, FontKind, SoundEffectKind, MusicKind>;
TYPED_TEST_SUITE(ResourcesKindTest, Kinds);

TYPED_TEST(ResourcesKindTest, OnePathIsLoadedOnceAndShared) {
    const std::string path = TypeParam::write(this->name("shared"));
    const int alreadyLoaded =
        countLogEntries("SoundEffect already loaded!") + countLogEntries("Music already loaded!");

    auto& first = Resources::get<typename TypeParam::Type>(path);
    EXPECT_TRUE(TypeParam::holdsFile(first));

    // With the file gone, a second read would fail loudly; the cache must not read at all.
    std::filesystem::remove(path);
    ::testing::internal::CaptureStderr();
    auto& second = Resources::get<typename TypeParam::Type>(path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(TypeParam::holdsFile(second));
    EXPECT_EQ(countLogEntries("SoundEffect already loaded!") +
                  countLogEntries("Music already loaded!"),
              alreadyLoaded);
}

TYPED_TEST(ResourcesKindTest, MissingFileStaysEmptyAndIsNotRetried) {
    const std::string stem = this->name("missing");
    const std::string path = TypeParam::write(stem);
    std::filesystem::remove(path);

    auto& first = Resources::get<typename TypeParam::Type>(path);
    EXPECT_FALSE(TypeParam::holdsFile(first));

    // The file turns up later; the cached empty object is still what the path gives.
    TypeParam::write(stem);
    auto& second = Resources::get<typename TypeParam::Type>(path);
    EXPECT_EQ(&first, &second);
    EXPECT_FALSE(TypeParam::holdsFile(second));
}

// A directory or a FIFO where a file should be: the loaders would wait on the FIFO's open
// for ever and chase the directory's endless size, so neither is read.
TYPED_TEST(ResourcesKindTest, WhatIsNotARegularFileIsReportedAndLeftEmptyAtOnce) {
    const struct {
        const char* kind;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = mediaPath(this->name(std::string("irregular-") + c.kind));
        std::filesystem::remove_all(path);
        c.make(path);
        const auto start = std::chrono::steady_clock::now();
        ::testing::internal::CaptureStderr();
        auto& object = *[&path] {
            const testing_support::FifoLatecomer latecomer(path);
            return &Resources::get<typename TypeParam::Type>(path);
        }();
        const std::string errors = ::testing::internal::GetCapturedStderr();
        const auto took = std::chrono::steady_clock::now() - start;

        EXPECT_LT(took, std::chrono::seconds(1));
        EXPECT_FALSE(TypeParam::holdsFile(object));
        EXPECT_EQ(errors,
                  "Not loading \"" + path + "\": it is a " + c.kind + ", not a regular file\n");
    }
}

TEST(ResourcesTest, PathAskedForAsAnotherTypeThrowsAndKeepsTheEntry) {
    const std::string picture = testing_support::writePicture("mistyped.png", 6, 4);
    const std::string sound = testing_support::writeSound("mistyped.wav", 0.1);
    vorn::Image& image = Resources::get<vorn::Image>(picture);
    vorn::SoundEffect& effect = Resources::get<vorn::SoundEffect>(sound);

    const std::function<void()> wrongCasts[] = {
        [&] { Resources::get<vorn::Music>(picture); },
        [&] { Resources::get<sf::Font>(picture); },
        [&] { Resources::get<vorn::Music>(sound); },
        [&] { Resources::get<vorn::Image>(sound); },
    };
    for (std::size_t i = 0; i < std::size(wrongCasts); ++i) {
        SCOPED_TRACE("wrong cast " + std::to_string(i));
        try {
            wrongCasts[i]();
            ADD_FAILURE() << "no exception";
        } catch (const boost::bad_any_cast& error) {
            EXPECT_STREQ(error.what(),
                         "boost::bad_any_cast: failed conversion using boost::any_cast");
        }
    }

    EXPECT_EQ(&Resources::get<vorn::Image>(picture), &image);
    EXPECT_EQ(image.getTextureSize(), vorn::Vector<unsigned>(6u, 4u));
    EXPECT_EQ(&Resources::get<vorn::SoundEffect>(sound), &effect);
    EXPECT_TRUE(effect.isLoaded());
}

TEST(ResourcesTest, TwoSpellingsOfOneFileAreTwoEntries) {
    const std::string path = testing_support::writePicture("spelled.png", 6, 4);
    vorn::Image& plain = Resources::get<vorn::Image>(path);
    vorn::Image& dotted = Resources::get<vorn::Image>("test-media/./spelled.png");
    EXPECT_NE(&plain, &dotted);
    EXPECT_EQ(dotted.getTextureSize(), vorn::Vector<unsigned>(6u, 4u));
}

TEST(ResourcesTest, AskingDuringStaticInitialisationUsesTheSameCache) {
    EXPECT_EQ(&Resources::get<sf::Font>("test-media/early-missing.ttf"), earlyFont);
}

// The cache owns its objects until exit, and then destroys textures, sound buffers, voices and
// playing streams among the other statics: that must end the program cleanly, with or without
// the game window.
class ResourcesExitTest : public ::testing::TestWithParam<bool> {};

TEST_P(ResourcesExitTest, ProgramExitsCleanlyWithEveryKindCached) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool withWindow = GetParam();
    EXPECT_EXIT(
        {
            if (withWindow) {
                vorn::Game::initialize({200u, 150u}, 60);
            }
            Resources::get<vorn::Image>(testing_support::writePicture("exit.png", 8, 8));
            Resources::get<sf::Font>(FontKind::write("exit"));
            auto& effect =
                Resources::get<vorn::SoundEffect>(testing_support::writeSound("exit.wav", 2.0));
            auto& music = Resources::get<vorn::Music>(testing_support::writeSound("exit.ogg", 2.0));
            effect.setLoop(true);
            effect.play();
            music.setLoop(true);
            music.play();
            // A copy made from a cached object and kept in a static of its own goes too.
            static vorn::Music copy = music;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWindow, ResourcesExitTest, ::testing::Bool());

} // namespace
