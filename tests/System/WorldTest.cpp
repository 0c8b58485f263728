/*
 * Checks vorn::World by what it calls on its entities and in what order. Recorder entities write
 * their callbacks into a shared Journal, and a test compares the whole journal or the entity list
 * with the expected sequence, so a missing, extra or misplaced call fails it. The expected order
 * of an update is: entity updates, then additions, then queued moves, then removals; a draw then
 * sorts by layer. Tests usually call update() once to get pending entities listed and clear the
 * journal before the part they measure. The journal must outlive the entities, because their
 * destructors still write to it.
 */
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/World.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/Scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// An entity that writes every call the world makes on it into a journal, and runs an optional
// action in its update.
class Recorder : public vorn::Entity {
public:
    // Keeps a reference to the journal, not a copy, so the journal has to be declared before
    // whatever owns the recorder.
    Recorder(Journal& journal, std::string name, int layer = 0)
        : Entity(vorn::Vector<float>{0.0f, 0.0f}), journal_(journal), name_(std::move(name)) {
        setLayer(layer);
    }
    ~Recorder() override { journal_.push_back(name_ + " destroyed"); }

    // The journal line comes before the action, so whatever the action triggers is recorded after
    // the update that caused it.
    void update() override {
        journal_.push_back(name_ + " update");
        if (action) {
            action(*this);
        }
    }
    void draw(const vorn::Camera&) override { journal_.push_back(name_ + " draw"); }
    void onAdded() override { journal_.push_back(name_ + " added"); }
    // Runs whenRemoved while the world is still in the middle of taking the entity out, which lets
    // a test change the world from inside that step.
    void onRemoved() override {
        journal_.push_back(name_ + " removed");
        if (whenRemoved) {
            whenRemoved(*this);
        }
    }

    const std::string& name() const { return name_; }
    Journal& journal() const { return journal_; }

    // Stays set after it has run, so it repeats in later updates; an action meant for a single
    // frame sets itself to nullptr.
    std::function<void(Recorder&)> action;
    std::function<void(Recorder&)> whenRemoved;

private:
    Journal& journal_;
    std::string name_;
};

// Names in list order. The cast is unchecked, so the world may hold nothing but Recorders or
// classes derived from it; a test with plain entities can't use this.
std::vector<std::string> namesIn(vorn::World& world) {
    std::vector<std::string> names;
    for (const auto& entity : world.getEntities()) {
        names.push_back(static_cast<const Recorder&>(*entity).name());
    }
    return names;
}

// Tells whether the message is in the log, not how often.
bool logHas(const std::string& message) { return testing_support::countLogEntries(message) > 0; }

// std::count returns a signed number; the cast lets tests compare the result with unsigned
// literals such as 0u without a sign warning.
std::size_t count(const Journal& journal, const std::string& line) {
    return static_cast<std::size_t>(std::count(journal.begin(), journal.end(), line));
}

class WorldTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one window and must clear
    // it themselves before they look at pixels.
    static void SetUpTestSuite() { testing_support::openGameWindow(); }

    Journal journal;
    // Declared after the journal, so that entities still write to it while the world dies.
    std::unique_ptr<vorn::World> world = std::make_unique<vorn::World>();
    // Declared last, so it is destroyed first, and the journal outlives both worlds.
    std::unique_ptr<vorn::World> other = std::make_unique<vorn::World>();
};

TEST_F(WorldTest, MadeEntityGetsItsWorldAtOnceButJoinsTheListAtTheNextAdditionStep) {
    auto a = world->makeEntity<Recorder>(journal, "a");

    EXPECT_EQ(journal, Journal{"a added"});
    EXPECT_TRUE(a->getWorld() == world.get());
    EXPECT_TRUE(world->getEntities().empty());

    world->update();
    EXPECT_EQ(namesIn(*world), std::vector<std::string>{"a"});
    EXPECT_EQ(count(journal, "a update"), 0u)
        << "an entity joining in an update is not updated in it";

    world->draw();
    world->update();
    // The journal was not cleared, so this also shows that joining the list brings no second
    // "added".
    EXPECT_EQ(journal, (Journal{"a added", "a draw", "a update"}));
}

TEST_F(WorldTest, EntityMadeDuringAnUpdateIsDrawnInThatFrameAndUpdatedFromTheNext) {
    auto maker = world->makeEntity<Recorder>(journal, "maker");
    world->update();
    // The action clears itself; otherwise the second update below would make another child.
    maker->action = [](Recorder& self) {
        self.getWorld()->makeEntity<Recorder>(self.journal(), "child");
        self.action = nullptr;
    };
    journal.clear();

    world->update();
    world->draw();
    world->update();

    // The child misses the update it was made in, but is listed by the end of it and so is drawn;
    // its first update is in the following frame.
    EXPECT_EQ(journal, (Journal{"maker update", "child added", "maker draw", "child draw",
                                "maker update", "child update"}));
}

// Through the real frame loop: made in the world's constructor, drawn in the first frame and
// updated from the second.
class ScriptedWorld : public vorn::World {
public:
    // The World base is complete when this body runs, so makeEntity already works here. The entity
    // stays pending until the first update.
    ScriptedWorld(Journal& journal, int frames) : journal_(journal), frames_(frames) {
        makeEntity<Recorder>(journal_, "early");
    }
    void update() override {
        // Counts before it writes, so frames are numbered from 1, and writes before World::update,
        // so the frame line stands ahead of the entity lines it covers.
        journal_.push_back("frame " + std::to_string(++frame_));
        World::update();
        // Without this the loop in Game::run would not end. The expected journal of the test shows
        // that the last frame is still drawn after the pop, before the world is destroyed.
        if (frame_ == frames_) {
            vorn::Game::popWorld();
            vorn::Game::stop();
        }
    }

private:
    Journal& journal_;
    int frames_;
    int frame_ = 0;
};

TEST_F(WorldTest, EntityMadeInTheWorldConstructorIsDrawnInTheFirstFrameAndUpdatedInTheSecond) {
    vorn::Game::makeWorld<ScriptedWorld>(journal, 2);
    vorn::Game::run();

    // No "early removed" stands before the destruction: a world that is popped destroys its
    // entities without calling onRemoved.
    EXPECT_EQ(journal, (Journal{"early added", "frame 1", "early draw", "frame 2", "early update",
                                "early draw", "early destroyed"}));
}

TEST_F(WorldTest, DrawsByLayerStablyAndThenUpdatesInThatOrder) {
    world->makeEntity<Recorder>(journal, "a", 0);
    world->makeEntity<Recorder>(journal, "b", 0);
    world->makeEntity<Recorder>(journal, "low", -1);
    world->makeEntity<Recorder>(journal, "high", 2);
    world->makeEntity<Recorder>(journal, "c", 0);
    // Lists the five entities in the order they were made, not yet by layer.
    world->update();
    journal.clear();

    world->draw();
    EXPECT_EQ(journal, (Journal{"low draw", "a draw", "b draw", "c draw", "high draw"}));

    journal.clear();
    // No draw comes in between: the update follows the order that the last draw left in the list.
    world->update();
    EXPECT_EQ(journal, (Journal{"low update", "a update", "b update", "c update", "high update"}));

    // A new layer takes effect at the next draw; equal layers still keep their order.
    static_cast<Recorder&>(*world->getEntities()[4]).setLayer(-1);
    journal.clear();
    world->draw();
    // Before this draw the list was low, a, b, c, high. With low and high both on -1, high lands
    // behind low, where it stood before.
    EXPECT_EQ(journal, (Journal{"low draw", "high draw", "a draw", "b draw", "c draw"}));
}

// The removal step and the sort by layer pass over the entities that are as they were when last
// found in order. Every way the list can fall out of order since must still be noticed.
TEST_F(WorldTest, RemovalsAndLayerOrderAreNoticedHoweverTheListChanged) {
    using List = std::vector<std::unique_ptr<vorn::Entity>>;
    // One way to disturb a settled list: change is applied once, and the names are those expected
    // after two more frames.
    struct Case {
        const char* name;
        std::function<void(vorn::World&, Journal&)> change;
        std::vector<std::string> listedAfterUpdateAndDraw;
    };
    const auto entry = [](vorn::World& world, std::size_t i) -> Recorder& {
        return static_cast<Recorder&>(*world.getEntities()[i]);
    };
    const std::vector<Case> cases{
        {"an entity marked long before, put at the end by hand",
         [](vorn::World& world, Journal& journal) {
             // Layer 5 behind d on layer 2 keeps the layers in order, so the mark is the one thing
             // wrong with the list.
             auto stray = std::make_unique<Recorder>(journal, "stray", 5);
             stray->remove();
             world.getEntities().push_back(std::move(stray));
         },
         {"a", "b", "c", "d"}},
        {"an entity marked long before, put in the middle by hand",
         [](vorn::World& world, Journal& journal) {
             auto stray = std::make_unique<Recorder>(journal, "stray", 1);
             stray->remove();
             List& list = world.getEntities();
             // Between a on layer 0 and b on layer 1 the layers still rise, so again the mark
             // alone has to be noticed, this time away from the end.
             list.insert(list.begin() + 1, std::move(stray));
         },
         {"a", "b", "c", "d"}},
        {"an entity marked long before, inserted by the world",
         [](vorn::World& world, Journal& journal) {
             auto stray = std::make_unique<Recorder>(journal, "stray", 1);
             stray->remove();
             // insertEntity lists the entity at once, so unlike one from makeEntity it is there
             // before the next update begins.
             world.insertEntity(std::move(stray));
         },
         {"a", "b", "c", "d"}},
        {"an entity marked by a removal behind it",
         [entry](vorn::World& world, Journal&) {
             entry(world, 3).action = [](Recorder& self) { self.remove(); };
             // The first update takes d out, and d's onRemoved marks a at the front of the list.
             // The second update takes a out, which leaves b and c.
             entry(world, 3).whenRemoved = [&world](Recorder&) {
                 static_cast<Recorder&>(*world.getEntities()[0]).remove();
             };
         },
         {"b", "c"}},
        {"a layer raised",
         [entry](vorn::World& world, Journal&) { entry(world, 0).setLayer(3); },
         {"b", "c", "d", "a"}},
        {"two entries swapped by hand",
         [](vorn::World& world, Journal&) {
             // The list becomes d, b, c, a with layers 2, 1, 1, 0. Sorting restores a, b, c, d,
             // with b still ahead of c on their shared layer.
             std::swap(world.getEntities()[0], world.getEntities()[3]);
         },
         {"a", "b", "c", "d"}},
        {"an entity put at the end by hand",
         [](vorn::World& world, Journal& journal) {
             // A direct push_back tells the world nothing, so layer -1 behind layer 2 can be found
             // only by looking at the list itself.
             world.getEntities().push_back(std::make_unique<Recorder>(journal, "low", -1));
         },
         {"low", "a", "b", "c", "d"}},
        {"an entity made on a lower layer",
         [](vorn::World& world, Journal& journal) {
             // Still pending here; it joins in the addition step of the next update, and the draw
             // after that moves it to the front.
             world.makeEntity<Recorder>(journal, "low", -1);
         },
         {"low", "a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        // Declared before the scene, because the scene's entities write to it as they are
        // destroyed. A fresh pair for each case keeps the cases independent.
        Journal log;
        vorn::World scene;
        scene.makeEntity<Recorder>(log, "a", 0);
        // b and c share a layer, so a sort that is not stable could show up as a swapped pair.
        scene.makeEntity<Recorder>(log, "b", 1);
        scene.makeEntity<Recorder>(log, "c", 1);
        scene.makeEntity<Recorder>(log, "d", 2);
        // Two settled frames: both passes have found the list in order.
        for (int frame = 0; frame < 2; ++frame) {
            scene.update();
            scene.draw();
        }
        c.change(scene, log);
        scene.update();
        scene.draw();
        // A mark made during the removal step is taken at the next one.
        scene.update();
        scene.draw();
        EXPECT_EQ(namesIn(scene), c.listedAfterUpdateAndDraw) << c.name;
    }
}

TEST_F(WorldTest, HigherLayersAndLaterArrivalsArePaintedOnTop) {
    using testing_support::writePicture;
    const auto paint = [this](vorn::Vector<float> pos, sf::Color colour, int layer) {
        // The colour is part of the file name, so the four squares don't overwrite each other's
        // pictures.
        const std::string name = "square" + std::to_string(colour.toInteger()) + ".png";
        world->makeEntity<vorn::Entity>(pos, writePicture(name, 4, 4, colour))->setLayer(layer);
    };
    // Default camera: world points are window pixels.
    paint({10, 10}, sf::Color::Red, 1);
    // Red covers columns 10 to 13 and blue 12 to 15. Column 13 lies in both and must be red though
    // blue came later; column 14 is blue alone.
    paint({12, 10}, sf::Color::Blue, 0);
    // Green covers columns 30 to 33 and yellow 32 to 35, on the same layer: column 33 lies in both
    // and goes to the later one, column 31 is green alone.
    paint({30, 10}, sf::Color::Green, 0);
    paint({32, 10}, sf::Color::Yellow, 0);
    world->update();
    // The window is shared by the suite, so pixels left by an earlier draw must go first.
    testing_support::clearWindow();

    world->draw();
    const sf::Image screen = testing_support::captureWindow();

    EXPECT_EQ(screen.getPixel(13, 11), sf::Color::Red) << "layer 1 lies over layer 0";
    EXPECT_EQ(screen.getPixel(14, 11), sf::Color::Blue);
    EXPECT_EQ(screen.getPixel(33, 11), sf::Color::Yellow) << "the later of one layer lies on top";
    EXPECT_EQ(screen.getPixel(31, 11), sf::Color::Green);
}

TEST_F(WorldTest, EntityRemovedInItsOwnUpdateIsGoneBeforeTheDraw) {
    auto doomed = world->makeEntity<Recorder>(journal, "doomed");
    world->makeEntity<Recorder>(journal, "keeper");
    world->update();
    doomed->action = [](Recorder& self) { self.remove(); };
    journal.clear();

    world->update();
    world->draw();
    world->update();

    // The keeper is updated before the doomed entity is taken out: removals wait until the
    // entities have had their updates.
    EXPECT_EQ(journal, (Journal{"doomed update", "keeper update", "doomed removed",
                                "doomed destroyed", "keeper draw", "keeper update"}));
}

TEST_F(WorldTest, EntityMarkedByAnotherStaysListedAndUpdatedUntilTheRemovalStep) {
    auto first = world->makeEntity<Recorder>(journal, "first");
    auto marked = world->makeEntity<Recorder>(journal, "marked");
    auto last = world->makeEntity<Recorder>(journal, "last");
    world->update();

    // Runs before the marked entity has had its turn in this update, so its own update line proves
    // that a mark does not skip it.
    first->action = [marked](Recorder&) { marked->remove(); };
    std::vector<std::string> seenByLast;
    last->action = [&seenByLast, this](Recorder&) { seenByLast = namesIn(*world); };
    journal.clear();

    world->update();

    EXPECT_EQ(seenByLast, (std::vector<std::string>{"first", "marked", "last"}));
    EXPECT_EQ(journal, (Journal{"first update", "marked update", "last update", "marked removed",
                                "marked destroyed"}));
    EXPECT_EQ(namesIn(*world), (std::vector<std::string>{"first", "last"}));
}

TEST_F(WorldTest, EntityMadeAndRemovedInOneUpdateIsAddedThenDestroyedInIt) {
    auto maker = world->makeEntity<Recorder>(journal, "maker");
    world->update();
    maker->action = [](Recorder& self) {
        // Marked while still pending. The addition step lists it and the removal step of the same
        // update takes it out, so it is neither updated nor drawn.
        self.getWorld()->makeEntity<Recorder>(self.journal(), "brief")->remove();
        self.action = nullptr;
    };
    journal.clear();

    world->update();
    world->draw();

    EXPECT_EQ(journal, (Journal{"maker update", "brief added", "brief removed", "brief destroyed",
                                "maker draw"}));
}

TEST_F(WorldTest, EntityMadeInOnRemovedJoinsAtTheNextUpdate) {
    class Spawner : public Recorder {
    public:
        using Recorder::Recorder;
        // Relies on getWorld() still giving the world during onRemoved.
        void onRemoved() override {
            Recorder::onRemoved();
            getWorld()->makeEntity<Recorder>(journal(), "replacement");
        }
    };
    // Marked before it was listed, so the first update both adds and removes it. The replacement
    // is made in the removal step, after that update's additions, and has to wait for the next
    // update.
    world->makeEntity<Spawner>(journal, "spawner")->remove();
    world->update();
    EXPECT_TRUE(world->getEntities().empty());

    world->update();
    EXPECT_EQ(namesIn(*world), std::vector<std::string>{"replacement"});
}

TEST_F(WorldTest, AdditionsComeBeforeMovesAndMovesBeforeRemovals) {
    auto mover = world->makeEntity<Recorder>(journal, "mover");
    auto leaving = world->makeEntity<Recorder>(journal, "leaving");
    world->update();

    vorn::World* target = other.get();
    // The newcomer is only pending when its move is asked for: the move succeeds because the
    // addition step ran first.
    mover->action = [target](Recorder& self) {
        auto newcomer = self.getWorld()->makeEntity<Recorder>(self.journal(), "newcomer");
        self.getWorld()->moveEntity(target, newcomer);
        // Index 1 is still "leaving", because the newcomer is not listed yet.
        self.getWorld()->moveEntity(target, self.getWorld()->getEntities()[1]);
        self.action = nullptr;
    };
    // Marked after its move was queued: the move runs first and takes it out of reach of
    // this world's removal step.
    leaving->action = [](Recorder& self) { self.remove(); };
    journal.clear();

    world->update();

    EXPECT_EQ(namesIn(*world), std::vector<std::string>{"mover"});
    // The newcomer's move was asked for first, yet it comes second: queued moves run from the last
    // request to the first.
    EXPECT_EQ(namesIn(*other), (std::vector<std::string>{"leaving", "newcomer"}));
    EXPECT_EQ(count(journal, "leaving destroyed"), 0u);
    EXPECT_TRUE(other->getEntities()[0]->getWorld() == other.get());

    // The mark travels with it, so the target world's own update ends it.
    other->update();
    EXPECT_EQ(count(journal, "leaving destroyed"), 1u);
    EXPECT_EQ(namesIn(*other), std::vector<std::string>{"newcomer"});
}

TEST_F(WorldTest, MovesQueuedInAnUpdateAreDoneLastAskedFirst) {
    auto asker = world->makeEntity<Recorder>(journal, "asker");
    auto x = world->makeEntity<Recorder>(journal, "x");
    auto y = world->makeEntity<Recorder>(journal, "y");
    world->update();
    vorn::World* target = other.get();
    asker->action = [target, x, y](Recorder& self) {
        self.getWorld()->moveEntity(target, x);
        self.getWorld()->moveEntity(target, y);
        self.action = nullptr;
    };
    journal.clear();

    world->update();

    // Both entities still get their update in the old world, since the moves wait until the
    // updates are over. Then y goes first, as its move was asked for last.
    EXPECT_EQ(journal, (Journal{"asker update", "x update", "y update", "y removed", "y added",
                                "x removed", "x added"}));
    EXPECT_EQ(namesIn(*other), (std::vector<std::string>{"y", "x"}));
}

TEST_F(WorldTest, MoveOutsideAnUpdateIsDoneAtOnceAndTheEntityIsUpdatedThereNextTime) {
    auto e = world->makeEntity<Recorder>(journal, "e");
    world->update();
    journal.clear();

    // No update is running, so nothing is queued: both callbacks have run when this returns.
    world->moveEntity(other.get(), e);

    EXPECT_EQ(journal, (Journal{"e removed", "e added"}));
    EXPECT_TRUE(world->getEntities().empty());
    EXPECT_EQ(namesIn(*other), std::vector<std::string>{"e"});
    EXPECT_TRUE(e->getWorld() == other.get());
    // The entity went straight into the target's list, so it needs no addition step and is updated
    // right away.
    other->update();
    EXPECT_EQ(journal.back(), "e update");
}

TEST_F(WorldTest, MovingToTheSameWorldReaddsTheEntityAtTheEnd) {
    auto first = world->makeEntity<Recorder>(journal, "first");
    world->makeEntity<Recorder>(journal, "second");
    world->update();
    journal.clear();

    // The entity is taken out and then appended, so it loses its place to "second", and it gets
    // both callbacks as in a move between two worlds.
    world->moveEntity(world.get(), first);

    EXPECT_EQ(journal, (Journal{"first removed", "first added"}));
    EXPECT_EQ(namesIn(*world), (std::vector<std::string>{"second", "first"}));
}

TEST_F(WorldTest, MovingAPendingEntityIsLoggedAndTheEntityStillJoinsItsOwnWorld) {
    auto pending = world->makeEntity<Recorder>(journal, "pending");

    // The entity is not in the list yet and no update is running, so the move fails now instead of
    // waiting for the addition step.
    world->moveEntity(other.get(), pending);

    EXPECT_TRUE(logHas("Entity not found in move operation"));
    world->update();
    EXPECT_EQ(namesIn(*world), std::vector<std::string>{"pending"});
    EXPECT_TRUE(other->getEntities().empty());
}

TEST_F(WorldTest, MovesWithANullOrRemovedPartyChangeNothing) {
    auto e = world->makeEntity<Recorder>(journal, "e");
    world->update();

    world->moveEntity(other.get(), nullptr);
    EXPECT_TRUE(logHas("Warning: attempted to move null entity."));
    world->moveEntity(nullptr, e);
    EXPECT_TRUE(logHas("Warning: attempted to move entity to null world."));

    e->remove();
    // A missing message can't be found by searching, so the whole log is compared before and after
    // the call.
    const std::string logBefore = testing_support::readFile("log.txt");
    world->moveEntity(other.get(), e);
    EXPECT_EQ(testing_support::readFile("log.txt"), logBefore)
        << "a removed entity is refused without a word";

    // Still listed, because remove() only marks the entity and no update has run since.
    EXPECT_EQ(namesIn(*world), std::vector<std::string>{"e"});
    EXPECT_TRUE(other->getEntities().empty());
    EXPECT_EQ(count(journal, "e removed"), 0u);
}

TEST_F(WorldTest, InsertEntityAddsAtOnceAndRefusesNullAndDuplicates) {
    auto owner = std::make_unique<Recorder>(journal, "inserted");
    // Taken before the move below, which leaves owner empty.
    const vorn::observing_ptr<vorn::Entity> inserted(owner);

    world->insertEntity(std::move(owner));
    EXPECT_EQ(journal, Journal{"inserted added"});
    EXPECT_EQ(namesIn(*world), std::vector<std::string>{"inserted"});
    EXPECT_TRUE(inserted->getWorld() == world.get());

    try {
        world->insertEntity(nullptr);
        // FAIL leaves the test at once, while ADD_FAILURE further down lets the checks after it
        // run.
        FAIL() << "a null entity was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Warning: You can't add a null entity.");
    }

    // A second owner of a listed entity comes from a bug; it must not delete the entity.
    try {
        // For a moment two unique_ptrs own the same entity. The refusal has to let go of this one
        // without deleting, or the list would hold a dangling pointer.
        world->insertEntity(std::unique_ptr<vorn::Entity>(inserted.get()));
        ADD_FAILURE() << "the same entity was added twice";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Entity already added");
    }

    EXPECT_EQ(journal, Journal{"inserted added"}) << "neither added again nor destroyed";
    EXPECT_EQ(namesIn(*world), std::vector<std::string>{"inserted"});
}

TEST_F(WorldTest, ReleaseEntityHandsOverOwnershipAfterOnRemoved) {
    world->makeEntity<Recorder>(journal, "a");
    auto b = world->makeEntity<Recorder>(journal, "b");
    world->makeEntity<Recorder>(journal, "c");
    world->update();
    journal.clear();

    // Ownership passes to the test, so the entity outlives its place in the list and no "b
    // destroyed" is written yet.
    std::unique_ptr<vorn::Entity> released = world->releaseEntity(b);

    ASSERT_TRUE(released);
    EXPECT_EQ(released.get(), b.get());
    EXPECT_EQ(journal, Journal{"b removed"});
    EXPECT_EQ(namesIn(*world), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(b->getWorld() == world.get()) << "the world pointer is left as it was";

    EXPECT_FALSE(world->releaseEntity(b)) << "no longer in the list";
    // Lives on the stack and was not given to a world; an owning pointer returned for it would
    // delete memory that did not come from new.
    Recorder stranger(journal, "stranger");
    EXPECT_FALSE(world->releaseEntity(&stranger));
    EXPECT_EQ(namesIn(*world), (std::vector<std::string>{"a", "c"}));
}

TEST_F(WorldTest, WorldConnectionRunsUntilDisconnected) {
    int runs = 0;
    // The first function is the condition, here one that holds at each propagate; the second runs
    // when it does.
    auto connection = world->connect([] { return true; }, [&runs] { ++runs; });

    world->eventHandler.propagate();
    EXPECT_EQ(runs, 1);

    connection->disconnect();
    world->eventHandler.propagate();
    EXPECT_EQ(runs, 1);
}

TEST_F(WorldTest, DestroyingAWorldDestroysItsEntitiesWithoutOnRemoved) {
    class Connected : public Recorder {
    public:
        using Recorder::Recorder;
        void onAdded() override {
            Recorder::onAdded();
            // Possible in onAdded because the entity has its world by then. This connection and
            // the world's own below are still in place when the world is destroyed.
            connect([] { return true; }, [] {});
        }
    };
    world->connect([] { return true; }, [] {});
    world->makeEntity<Connected>(journal, "listed");
    world->makeEntity<Recorder>(journal, "second");
    world->update();
    // Made after the last update, so it is still pending at the reset and must be destroyed along
    // with the listed ones.
    world->makeEntity<Recorder>(journal, "pending");
    journal.clear();

    world.reset();

    EXPECT_EQ(journal, (Journal{"listed destroyed", "second destroyed", "pending destroyed"}));
}

TEST_F(WorldTest, EntityConnectionsStayWithTheWorldTheyWereMadeIn) {
    int runs = 0;
    class Listener : public Recorder {
    public:
        Listener(Journal& journal, int& runs) : Recorder(journal, "listener"), runs_(runs) {}
        void onAdded() override {
            // onAdded runs again when the entity moves. Without this guard it would connect in the
            // second world too, and runs would end at 2.
            if (!connected_) {
                connect([] { return true; }, [this] { ++runs_; });
                connected_ = true;
            }
        }

    private:
        int& runs_;
        bool connected_ = false;
    };
    auto listener = world->makeEntity<Listener>(journal, runs);
    world->update();

    world->moveEntity(other.get(), listener);
    // This world no longer lists the entity, but its handler still holds the callback and raises
    // runs to 1; the other world's handler adds nothing.
    world->eventHandler.propagate();
    other->eventHandler.propagate();

    EXPECT_EQ(runs, 1) << "only the first world's handler holds the registration";
}

} // namespace
