// A scene that does not change must cost no heap allocation per frame in the engine's own
// loop: the event walk, the update walk, the sort by layer and the drawing. Every operator new
// of this test program is counted.
#include "Support/GameFrames.hpp"
#include "Support/MediaFiles.hpp"

#include <Vorn/Graphics/FrameList.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>

// AddressSanitizer brings its own operator new, which libraries loaded with it (Mesa's LLVM)
// keep using; a replacement here would pair its allocations with the wrong release. The
// counting is done in the plain build only.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLMERE_COUNT_ALLOCATIONS 0
#else
#define QUILLMERE_COUNT_ALLOCATIONS 1
#endif

namespace {

std::atomic<long> allocationCount{0};

[[maybe_unused]] void* counted(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

} // namespace

#if QUILLMERE_COUNT_ALLOCATIONS
void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace {

long allocationsDuring(const std::function<void()>& work) {
    const long before = allocationCount.load();
    work();
    return allocationCount.load() - before;
}

// Pictures in and far out of the view on three layers, listed out of layer order so that the
// first draw sorts them, an animation, and a hundred registered pairs of which half hold. They
// share one texture, as the game's bullets do: SFML itself allocates a small lock each time a
// draw binds another texture, which is SFML's cost, not the loop's.
class StillWorld : public vorn::World {
public:
    StillWorld() {
        const vorn::Image picture(
            testing_support::writePicture("still.png", 12, 8, [](unsigned x, unsigned y) {
                return sf::Color(static_cast<sf::Uint8>(x * 20), static_cast<sf::Uint8>(y * 30),
                                 90);
            }));
        for (int i = 0; i < 300; ++i) {
            const float x =
                i % 3 == 0 ? 5000.0f + static_cast<float>(i) : static_cast<float>((i * 37) % 780);
            const auto entity = makeEntity<vorn::Entity>(
                vorn::Vector<float>(x, static_cast<float>((i * 53) % 590)));
            entity->makeGraphic<vorn::Image>(picture);
            entity->setLayer(1 - i % 3);
            entity->setType(i % 2 == 0 ? "PlayerBullet" : "EnemyBullet");
        }
        const auto animated = makeEntity<vorn::Entity>(vorn::Vector<float>(100.0f, 100.0f));
        frames = animated->makeGraphic<vorn::FrameList>(picture, vorn::Vector<unsigned>{4u, 4u},
                                                        vorn::Vector<unsigned>{0u, 0u});
        frames->add("run", {0, 1, 2}, std::chrono::milliseconds{1});
        frames->select("run", true);
        frames->start();
        for (int i = 0; i < 100; ++i) {
            const bool holds = i % 2 == 0;
            connect([holds] { return holds; }, [this] { ++effects; });
        }
        connect(vorn::Keyboard::KeyPress(sf::Keyboard::M), [this] { ++effects; });
    }

    vorn::observing_ptr<vorn::FrameList> frames;
    long effects = 0;
};

TEST(FrameAllocationTest, AnUnchangingSceneAllocatesNothingInTheLoop) {
    if (!QUILLMERE_COUNT_ALLOCATIONS) {
        GTEST_SKIP() << "allocations are counted in the build without AddressSanitizer";
    }
    const auto world = testing_support::enterWorld<StillWorld>();
    // The first frames sort the list and settle whatever is made once.
    testing_support::steps(3);

    // What SFML itself allocates for the first draw after the window was cleared (it binds the
    // texture again); the engine's drawing may cost that once a frame and nothing more.
    sf::RenderWindow& window = vorn::Game::window()->SFMLWindow();
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromFile("test-media/still.png"));
    const sf::Sprite sprite(texture);
    window.clear();
    const long sfmlFirstDraw = allocationsDuring([&] { window.draw(sprite); });
    window.clear();

    long events = 0;
    long updates = 0;
    long draws = 0;
    const long effectsBefore = world->effects;
    for (int frame = 0; frame < 20; ++frame) {
        events += allocationsDuring([&] { world->eventHandler.propagate(); });
        updates += allocationsDuring([&] { world->update(); });
        draws += allocationsDuring([&] { world->draw(); });
        vorn::Game::window()->flipDisplay();
    }
    EXPECT_EQ(events, 0);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(draws, 20 * sfmlFirstDraw);
    // The walk did run the effects, and the sort and the drawing had work to do.
    EXPECT_EQ(world->effects - effectsBefore, 20 * 50);
    EXPECT_EQ(world->getEntities().front()->getLayer(), -1);
}

} // namespace
