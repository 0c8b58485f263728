/*
 * Drives `vorn::Entity` through its public calls and checks the outcome by position, hit box, type
 * names, graphic list, log text and thrown errors. Tests that need other entities or event pairs
 * put theirs into a `vorn::World`, which takes ownership, and go on through an observing pointer;
 * the rest use a bare entity on the stack. Graphics are mostly `ProbeGraphic` objects, which
 * report their drawing and destruction through pointers to locals of the test, so those locals are
 * declared ahead of whatever owns the graphic. Several tests are tables of cases, with the case's
 * name or position printed on failure.
 */
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/World.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/ProbeGraphic.hpp"
#include "Support/Scene.hpp"
#include "Support/VornPrinters.hpp"

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::ProbeGraphic;
using vorn::Rect;
using vorn::Vector;

class EntityTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the window is shared by all of them, while
    // the fixture and its world are built anew for each test.
    static void SetUpTestSuite() { testing_support::openGameWindow(); }

    // A listed entity at `pos` with a hit box and type names.
    vorn::observing_ptr<vorn::Entity> place(Vector<float> pos, Rect<double> hitbox,
                                            std::vector<std::string> types) {
        auto entity = std::make_unique<vorn::Entity>(pos);
        entity->setHitbox(hitbox);
        for (auto& type : types) {
            entity->addType(std::move(type));
        }
        // Must be taken before the move below: `insertEntity` receives the ownership and leaves
        // `entity` null, so afterwards this observer is the way to reach the object.
        const vorn::observing_ptr<vorn::Entity> observer(entity);
        world.insertEntity(std::move(entity));
        return observer;
    }

    vorn::World world;
};

TEST_F(EntityTest, FirstGraphicGivesAnUnsetHitBoxItsSize) {
    const std::string picture = testing_support::writePicture("wide.png", 64, 32, sf::Color::Red);

    // The hit box is relative to the entity: a 64 x 32 picture gives (0, 0, 64, 32) although the
    // entity stands at (5, 6).
    vorn::Entity fromPath(Vector<float>{5.0f, 6.0f}, picture);
    EXPECT_EQ(fromPath.getHitbox(), (Rect<double>{0, 0, 64, 32}));
    EXPECT_EQ(fromPath.getPos(), (Vector<float>{5.0f, 6.0f}));
    EXPECT_EQ(fromPath.getGraphicList().size(), 1u);

    fromPath.makeGraphic<ProbeGraphic>(Vector<float>{100.0f, 100.0f});
    EXPECT_EQ(fromPath.getHitbox(), (Rect<double>{0, 0, 64, 32}))
        << "a later graphic changes nothing";

    // A hit box set by hand counts as set, so even the first graphic leaves it alone.
    vorn::Entity preset(Vector<float>{0.0f, 0.0f});
    preset.setHitbox({1, 2, 3, 4});
    preset.makeGraphic<vorn::Image>(picture);
    EXPECT_EQ(preset.getHitbox(), (Rect<double>{1, 2, 3, 4}));

    vorn::Entity inserted(Vector<float>{0.0f, 0.0f});
    // A size with a fraction shows that the width reaches the hit box unrounded, and that
    // `insertGraphic` follows the same rule as `makeGraphic`.
    inserted.insertGraphic(std::make_unique<ProbeGraphic>(Vector<float>{7.5f, 2.0f}));
    EXPECT_EQ(inserted.getHitbox(), (Rect<double>{0, 0, 7.5, 2}));
}

TEST_F(EntityTest, MissingPictureGivesAnEmptyFirstGraphicAndNoError) {
    // A failed load still leaves one graphic in the list, of size zero, so the hit box becomes
    // zero-sized too and no exception reaches the caller.
    vorn::Entity entity("no-such-picture.png");

    EXPECT_EQ(entity.getGraphicList().size(), 1u);
    EXPECT_EQ(entity.getHitbox(), (Rect<double>{0, 0, 0, 0}));
}

TEST_F(EntityTest, InsertGraphicLogsANullGraphicAndRefusesADuplicate) {
    // Declared before the entity, whose end destroys the graphic that writes it.
    bool destroyed = false;
    vorn::Entity entity(Vector<float>{0.0f, 0.0f});

    // Null is reported in the log instead of thrown, and nothing is added to the list.
    entity.insertGraphic(nullptr);
    EXPECT_NE(
        testing_support::readFile("log.txt").find("] Warning: You can't add a null graphic.\n"),
        std::string::npos);
    EXPECT_TRUE(entity.getGraphicList().empty());

    auto probe =
        entity.makeGraphic<ProbeGraphic>(Vector<float>{1.0f, 1.0f}, nullptr, "", &destroyed);
    // The temporary pointer claims a graphic that the entity already owns. The refusal has to let
    // go of it before throwing, or the graphic would be deleted here and again when the entity
    // ends; `destroyed` reveals the first of these.
    EXPECT_THROW(entity.insertGraphic(std::unique_ptr<vorn::Graphic>(probe.get())),
                 std::invalid_argument);
    EXPECT_EQ(entity.getGraphicList().size(), 1u);
    EXPECT_FALSE(destroyed) << "the listed graphic must survive its refused second owner";
}

TEST_F(EntityTest, GetGraphicRefusesAnIndexPastTheEnd) {
    vorn::Entity entity(Vector<float>{0.0f, 0.0f});
    auto probe = entity.makeGraphic<ProbeGraphic>(Vector<float>{1.0f, 1.0f});

    EXPECT_EQ(entity.getGraphic(0).get(), probe.get());
    // With one graphic listed, 1 is the first invalid index. 4000000000 does not fit a signed
    // 32-bit integer, where it would turn into -294967296 and slip past a plain upper-bound check.
    for (const unsigned int index : {1u, 4000000000u}) {
        try {
            static_cast<void>(entity.getGraphic(index));
            ADD_FAILURE() << "index " << index << " was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "getGraphic called with invalid index");
        }
    }

    entity.clearGraphics();
    EXPECT_TRUE(entity.getGraphicList().empty());
    EXPECT_EQ(entity.getHitbox(), (Rect<double>{0, 0, 1, 1})) << "clearing keeps the hit box";
    // Both screen tests measure the first graphic, so with an empty list they throw instead of
    // answering true or false.
    EXPECT_THROW(static_cast<void>(entity.onScreen()), std::invalid_argument);
    EXPECT_THROW(static_cast<void>(entity.offScreen()), std::invalid_argument);
}

// Edges count as part of a box. For "box offset into touch" the left edge lies at 120 - 10 = 110,
// exactly on the first entity's right edge, so it collides; with an offset of -9 it lies at 111
// and misses. "half a pixel left" ends at 89.5 + 10 = 99.5, short of 100, so fractions must not be
// rounded away.
TEST_F(EntityTest, HitBoxesCollideWhenTheyOverlapOrTouch) {
    struct Case {
        const char* what;
        Vector<float> otherPos;
        Rect<double> otherBox;
        bool collides;
    };
    // The first entity stands at (100, 100) with the box (0, 0, 10, 10): edges 100 to 110.
    const Case cases[] = {
        {"overlapping", {105, 105}, {0, 0, 10, 10}, true},
        {"inside", {102, 102}, {0, 0, 2, 2}, true},
        {"touching the right edge", {110, 100}, {0, 0, 10, 10}, true},
        {"touching the bottom edge", {100, 110}, {0, 0, 10, 10}, true},
        {"touching the top-left corner", {90, 90}, {0, 0, 10, 10}, true},
        {"one pixel right", {111, 100}, {0, 0, 10, 10}, false},
        {"one pixel below", {100, 111}, {0, 0, 10, 10}, false},
        {"half a pixel left", {89.5f, 100}, {0, 0, 10, 10}, false},
        {"box offset into touch", {120, 100}, {-10, 0, 5, 5}, true},
        {"box offset out of reach", {120, 100}, {-9, 0, 5, 5}, false},
        {"zero-sized box on the edge", {110, 110}, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps the rocks of earlier cases out of the count below.
        vorn::World local;
        auto owner = std::make_unique<vorn::Entity>(Vector<float>{100.0f, 100.0f});
        owner->setHitbox({0, 0, 10, 10});
        owner->setType("Ship");
        auto first = vorn::observing_ptr<vorn::Entity>(owner);
        local.insertEntity(std::move(owner));
        auto other = std::make_unique<vorn::Entity>(c.otherPos);
        other->setHitbox(c.otherBox);
        other->setType("Rock");
        local.insertEntity(std::move(other));

        EXPECT_EQ(first->collide("Rock").size(), c.collides ? 1u : 0u) << c.what;
    }
}

TEST_F(EntityTest, CollideKeepsTypedEntitiesOfTheAskedTypesInWorldOrder) {
    const Rect<double> box{0, 0, 10, 10};
    // All boxes here overlap this one except that of the entity at (500, 500). It carries "Planet"
    // itself, so a search for that name also shows that an entity does not hit itself.
    auto self = place({0, 0}, box, {"Ship", "Planet"});
    place({1, 1}, box, {});
    auto redPlanet = place({2, 2}, box, {"Planet", "RedPlanet"});
    auto bullet = place({3, 3}, box, {"PlayerBullet"});
    place({500, 500}, box, {"Planet"});
    auto removed = place({4, 4}, box, {"Planet"});
    // `remove` marks the entity but leaves it in the world's list for now, so it is still found.
    removed->remove();
    // Unlike an entity passed to `insertEntity`, one from `makeEntity` waits before it joins the
    // list, so it is not found yet.
    world.makeEntity<vorn::Entity>(Vector<float>{5.0f, 5.0f})->setType("Planet");

    using Hits = std::vector<vorn::observing_ptr<vorn::Entity>>;
    // An empty list of names means no filter by name, not no hits; the entity without any type
    // name is left out all the same.
    EXPECT_EQ(self->collide(std::vector<std::string>{}), (Hits{redPlanet, bullet, removed}))
        << "any typed entity but itself, the marked one included, the pending one not";
    EXPECT_EQ(self->collide("Planet"), (Hits{redPlanet, removed}));
    // One matching name is enough. The result follows the world's order, not the order asked:
    // "PlayerBullet" is named first, yet the red planet comes first.
    EXPECT_EQ(self->collide(std::vector<std::string>{"PlayerBullet", "RedPlanet"}),
              (Hits{redPlanet, bullet}));
    EXPECT_TRUE(self->collide("Moon").empty());
}

TEST_F(EntityTest, TypeNamesAreSetOrAddedWithoutDuplicates) {
    vorn::Entity entity(Vector<float>{0.0f, 0.0f});
    using Types = std::vector<std::string>;

    entity.addType("Planet");
    entity.addType("RedPlanet");
    entity.addType("Planet");
    entity.addType("");
    EXPECT_EQ(entity.getTypes(), (Types{"Planet", "RedPlanet"}));

    // Replaces the whole list, so both earlier names are gone.
    entity.setType("PlayerBullet");
    EXPECT_EQ(entity.getTypes(), Types{"PlayerBullet"});
    entity.setType("");
    EXPECT_EQ(entity.getTypes(), Types{""}) << "setType stores even the empty name";
}

// Entities that carry the same names share them: a change to one entity's names is its own.
TEST_F(EntityTest, TypeNamesOfOneEntityLeaveThoseOfOthersAlone) {
    using Types = std::vector<std::string>;
    vorn::Entity planet(Vector<float>{0.0f, 0.0f});
    vorn::Entity moon(Vector<float>{0.0f, 0.0f});
    vorn::Entity later(Vector<float>{0.0f, 0.0f});
    planet.setType("Planet");
    moon.setType("Planet");

    // Both entities share one set at this point, so adding a name has to move `planet` to another
    // set instead of altering the shared one.
    planet.addType("RedPlanet");
    EXPECT_EQ(moon.getTypes(), Types{"Planet"});
    moon.setType("Moon");
    EXPECT_EQ(planet.getTypes(), (Types{"Planet", "RedPlanet"}));

    // The same two names in the other order must not be taken for the set that `planet` carries.
    later.addType("RedPlanet");
    later.addType("Planet");
    EXPECT_EQ(later.getTypes(), (Types{"RedPlanet", "Planet"})) << "the order given is kept";
    EXPECT_EQ(planet.getTypes(), (Types{"Planet", "RedPlanet"}));
    EXPECT_TRUE(vorn::Entity(Vector<float>{0.0f, 0.0f}).getTypes().empty());
}

// Entities share one copy of each set of type names; a set must go with its last carrier, or
// names made up one per entity would pile up for the program's life.
TEST_F(EntityTest, TypeNamesMadeUpForOneEntityGoWithIt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator keeps its memory out of malloc's count";
#else
    // `first` keeps the names of the two runs apart (0 to 1999, then 2000 to 3999), so no set can
    // be reused. Each drone passes through two sets, one from `setType` and one from `addType`,
    // and both have to go.
    const auto churn = [](int first) {
        for (int i = first; i < first + 2000; ++i) {
            vorn::Entity drone(Vector<float>{0.0f, 0.0f});
            drone.setType("Drone " + std::to_string(i) + " of the swarm that fills the sky");
            drone.addType("Escort " + std::to_string(i));
        }
    };
    // A warm-up: memory that is allocated once and then kept is already counted in `before`, so
    // the second run shows growth per entity.
    churn(0);
    const std::size_t before = mallinfo2().uordblks;
    churn(2000);
    const std::size_t after = mallinfo2().uordblks;
    // The slack is 32000 bytes, 16 per drone. A set left behind would hold at least a name of
    // about 40 characters, some 80000 bytes over 2000 drones, well past the limit.
    EXPECT_LT(after, before + 2000 * 16) << "bytes in use grew from " << before << " to " << after;
#endif
}

TEST_F(EntityTest, SteppedMoveGoesPixelByPixelAndStepsBackWhenStopped) {
    // A stepped move asks `stop` twice for each pixel step, and a stopped step still makes both
    // calls: the wall two pixels right gives 2 + 2 = 4. The stopped step is undone on both axes,
    // so a vertical wall also takes back the horizontal pixel. Below one pixel there is no step,
    // hence no call, and the move counts as complete even if `stop` would say true.
    struct Case {
        const char* what;
        Vector<float> displacement;
        // Receives the offset from the start, not the position. Being a plain function pointer, it
        // accepts just lambdas without captures.
        bool (*stop)(Vector<float> moved);
        Vector<float> end;
        bool complete;
        int stopCalls;
    };
    const auto never = [](Vector<float>) { return false; };
    // clang-format off
    const Case cases[] = {
        {"fraction dropped", {3.7f, 0.0f}, never, {3, 0}, true, 6},
        {"wall two pixels right", {3.7f, 0.0f}, [](Vector<float> m) { return m.x >= 2.0f; }, {1, 0},
         false, 4},
        {"below a pixel both ways", {0.5f, 0.9f}, [](Vector<float>) { return true; }, {0, 0}, true, 0},
        {"vertical wall undoes the diagonal", {2.0f, 2.0f}, [](Vector<float> m) { return m.y > 0.0f; },
         {0, 0}, false, 2},
        {"blocked from the start", {2.0f, 0.0f}, [](Vector<float>) { return true; }, {0, 0}, false, 2},
        {"left and down", {-2.5f, 1.0f}, never, {-2, 1}, true, 4},
        {"up, truncated toward zero", {0.0f, -1.99f}, never, {0, -1}, true, 2},
        {"wall one pixel left", {-3.0f, 0.0f}, [](Vector<float> m) { return m.x <= -2.0f; }, {-1, 0},
         false, 4},
    };
    // clang-format on
    for (const Case& c : cases) {
        vorn::Entity entity(Vector<float>{10.0f, 20.0f});
        int calls = 0;
        // Reads the position while the move is under way, so `stop` judges the pixel being tried,
        // before any step back.
        const bool complete = entity.moveBy(c.displacement, [&] {
            ++calls;
            return c.stop(entity.getPos() - Vector<float>{10.0f, 20.0f});
        });
        EXPECT_EQ(complete, c.complete) << c.what;
        EXPECT_EQ(entity.getPos() - (Vector<float>{10.0f, 20.0f}), c.end) << c.what;
        EXPECT_EQ(calls, c.stopCalls) << c.what;
    }
}

TEST_F(EntityTest, PlainMoveAddsTheWholeDisplacement) {
    vorn::Entity entity(Vector<float>{1.0f, 1.0f});
    // Without a stop function the fractions are kept. These values are exact in binary, so
    // comparing for equality is sound.
    entity.moveBy(Vector<float>{0.5f, -0.25f});
    EXPECT_EQ(entity.getPos(), (Vector<float>{1.5f, 0.75f}));
}

TEST_F(EntityTest, ScreenTestsUseTheFirstGraphicAgainstTheWindow) {
    // A graphic is on screen when it lies wholly within the window, edges included: 780 + 20 = 800
    // still passes. It is off screen when it is wholly beyond an edge without touching it: at -20
    // its right edge lies at 0 and it is not off, at -20.5 it is. Between the two, both answers
    // are false.
    struct Case {
        Vector<float> pos;
        bool on;
        bool off;
    };
    // A 20 x 20 graphic in the 800 x 600 window.
    const Case cases[] = {
        {{10, 10}, true, false},     {{780, 10}, true, false},  {{790, 10}, false, false},
        {{801, 10}, false, true},    {{800, 10}, false, false}, {{-20, 10}, false, false},
        {{-20.5f, 10}, false, true}, {{10, 580}, true, false},  {{10, 590}, false, false},
        {{10, 600.5f}, false, true}, {{10, -21}, false, true},  {{0, 0}, true, false},
    };
    for (const Case& c : cases) {
        vorn::Entity entity(c.pos);
        entity.makeGraphic<ProbeGraphic>(Vector<float>{20.0f, 20.0f});
        // Larger than the window, so `onScreen` would be false in every case if this second
        // graphic were considered.
        entity.makeGraphic<ProbeGraphic>(Vector<float>{900.0f, 900.0f});
        EXPECT_EQ(entity.onScreen(), c.on) << c.pos.x << ", " << c.pos.y;
        EXPECT_EQ(entity.offScreen(), c.off) << c.pos.x << ", " << c.pos.y;
        EXPECT_EQ(entity.partOffScreen(), !c.on && !c.off) << c.pos.x << ", " << c.pos.y;
    }
}

TEST_F(EntityTest, WorldIsReachableFromOnAddedButNotFromTheConstructor) {
    class Eager : public vorn::Entity {
    public:
        // During construction no world can have taken the entity yet, so `connect` finds a null
        // world pointer and throws.
        Eager() : Entity(Vector<float>{0.0f, 0.0f}) {
            connect([] { return true; }, [] {});
        }
    };
    try {
        Eager eager;
        ADD_FAILURE() << "connect worked without a world";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Entity World pointer is null (try Entity::onAdded)");
    }
    vorn::Entity loose(Vector<float>{0.0f, 0.0f});
    EXPECT_THROW(static_cast<void>(loose.getWorld()), std::runtime_error);

    class Patient : public vorn::Entity {
    public:
        explicit Patient(int& runs) : Entity(Vector<float>{0.0f, 0.0f}), runs_(runs) {}
        // By the time this is called the world pointer is set, which makes it the place for a
        // derived entity to register its pairs.
        void onAdded() override {
            connect([] { return true; }, [this] { ++runs_; });
        }

    private:
        int& runs_;
    };
    int runs = 0;
    // No world step lies between this call and `propagate`, so the pair must already be registered
    // although the entity is still waiting to join the list.
    world.makeEntity<Patient>(runs);
    world.eventHandler.propagate();
    EXPECT_EQ(runs, 1);
}

TEST_F(EntityTest, ConnectionsLastUntilTheEntityIsDestroyedNotJustReleased) {
    int runs = 0;
    auto entity = place({0, 0}, {}, {});
    entity->connect([] { return true; }, [&runs] { ++runs; });

    // Ownership passes from the world to `released`; the object lives on and its pair with it.
    std::unique_ptr<vorn::Entity> released = world.releaseEntity(entity);
    world.eventHandler.propagate();
    EXPECT_EQ(runs, 1) << "a release withdraws nothing";

    // The entity takes its connections down with it, so the next walk no longer finds the pair and
    // the count stays at 1.
    released.reset();
    world.eventHandler.propagate();
    EXPECT_EQ(runs, 1) << "destruction withdraws the pair";
}

TEST_F(EntityTest, DrawSkipsInvisibleGraphicsAndKeepsListOrder) {
    std::vector<std::string> drawn;
    vorn::Entity entity(Vector<float>{0.0f, 0.0f});
    entity.makeGraphic<ProbeGraphic>(Vector<float>{1.0f, 1.0f}, &drawn, "first");
    // The returned pointer only observes; the graphic stays in the entity's list and is skipped
    // when drawing.
    entity.makeGraphic<ProbeGraphic>(Vector<float>{1.0f, 1.0f}, &drawn, "hidden")
        ->setVisible(false);
    entity.makeGraphic<ProbeGraphic>(Vector<float>{1.0f, 1.0f}, &drawn, "last");

    // The entity belongs to no world here: drawing needs a camera, not a world.
    entity.draw(world.camera);

    EXPECT_EQ(drawn, (std::vector<std::string>{"first", "last"}));
}

// The list handed out is the one drawn: edits through it show at the next draw, and a list moved
// out of it takes the graphics with it.
TEST_F(EntityTest, HandedOutGraphicListIsTheListTheEntityDraws) {
    std::vector<std::string> drawn;
    bool newGone = false;
    vorn::Entity entity(Vector<float>{0.0f, 0.0f});
    for (const char* name : {"a", "b", "c"}) {
        entity.makeGraphic<ProbeGraphic>(Vector<float>{1.0f, 1.0f}, &drawn, name);
    }
    auto& list = entity.getGraphicList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].get(), entity.getGraphic(1).get());

    // Removes "b" and leaves "a" and "c". The move then takes "c" out and leaves a null slot,
    // which `pop_back` drops before anything is drawn.
    list.erase(list.begin() + 1);
    std::unique_ptr<vorn::Graphic> taken = std::move(list.back());
    list.pop_back();
    list.insert(list.begin(),
                std::make_unique<ProbeGraphic>(Vector<float>{1.0f, 1.0f}, &drawn, "new", &newGone));
    entity.draw(world.camera);
    EXPECT_EQ(drawn, (std::vector<std::string>{"new", "a"}));

    // `getGraphicList` returns a reference, so this move empties the entity's own list and not a
    // copy; `moved` now owns "new" and "a".
    auto moved = std::move(entity.getGraphicList());
    drawn.clear();
    entity.draw(world.camera);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(entity.getGraphicList().empty());
    EXPECT_THROW(static_cast<void>(entity.getGraphic(0)), std::invalid_argument);
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_FALSE(newGone) << "the moved list owns the graphic now";
    moved.clear();
    EXPECT_TRUE(newGone);
    ASSERT_NE(taken, nullptr);
    // A graphic can be drawn without an owner as long as the caller supplies the transform.
    taken->draw(entity.getTransform(), world.camera);
    EXPECT_EQ(drawn, (std::vector<std::string>{"c"})) << "a graphic taken out outlives the list";
}

} // namespace
