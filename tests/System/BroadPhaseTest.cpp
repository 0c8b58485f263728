// The collision query answers from the world's broad phase, which groups the entities by type name
// and keeps the hit boxes of the entities that tell their moves. Whatever the world does to its
// list (additions, removals, moves, sorting by layer, changes of type names, even changes made
// straight through getEntities()) and however the entities move (each way of changing a
// position or a hit box, and a class that keeps its position its own way), every query must
// give exactly what a walk of the whole list gives: the same entities in the same order, and the
// broad phase must pass its own check of its invariants.
#include "Support/Scene.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/BroadPhase.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/SortStablyByTail.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> typeNames{"PlayerBullet", "EnemyBullet", "Planet", "RedPlanet", ""};

// The query as the list itself answers it: every typed entity but `self` that carries one of
// `types` (any, when `types` is empty) and whose hit box overlaps or touches self's.
std::vector<const vorn::Entity*> walk(vorn::World& world, const vorn::Entity& self,
                                      const std::vector<std::string>& types) {
    const auto edges = [](const vorn::Entity& e) {
        const double left = e.getHitbox().x + static_cast<double>(e.getPos().x);
        const double top = e.getHitbox().y + static_cast<double>(e.getPos().y);
        return std::vector<double>{left, top, left + e.getHitbox().w, top + e.getHitbox().h};
    };
    const auto mine = edges(self);
    std::vector<const vorn::Entity*> found;
    for (const auto& other : world.getEntities()) {
        if (other.get() == &self || other->getTypes().empty()) {
            continue;
        }
        const bool wanted =
            types.empty() || std::any_of(types.begin(), types.end(), [&](const std::string& t) {
                const auto& carried = other->getTypes();
                return std::find(carried.begin(), carried.end(), t) != carried.end();
            });
        const auto theirs = edges(*other);
        if (wanted && mine[0] <= theirs[2] && mine[1] <= theirs[3] && theirs[0] <= mine[2] &&
            theirs[1] <= mine[3]) {
            found.push_back(other.get());
        }
    }
    return found;
}

std::vector<const vorn::Entity*>
addresses(const std::vector<vorn::observing_ptr<vorn::Entity>>& hits) {
    std::vector<const vorn::Entity*> result;
    for (const auto& hit : hits) {
        result.push_back(hit.get());
    }
    return result;
}

// An entity that can act in its update, as game entities do.
class Actor : public vorn::Entity {
public:
    explicit Actor(vorn::Vector<float> pos) : vorn::Entity(pos) {
        setHitbox({0.0, 0.0, 30.0, 30.0});
    }
    void update() override {
        if (action) {
            action(*this);
        }
    }
    std::function<void(Actor&)> action;
};

// Keeps its position its own way: it drifts on every update without calling setPos, so only
// reading getPos tells where it is.
class Drifter : public Actor {
public:
    using Actor::Actor;
    vorn::Vector<float> getPos() const override { return Actor::getPos() + drift_; }
    void update() override {
        drift_ += vorn::Vector<float>(7.0f, -3.0f);
        Actor::update();
    }

private:
    vorn::Vector<float> drift_;
};

class BroadPhaseTest : public testing::Test {
protected:
    std::mt19937 rng{20240611};

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float coordinate() { return static_cast<float>(below(200)); }

    // Entities stand in four clusters far apart, the last two on and beyond 4096 units out, where
    // bullets that missed end up. Those made one after another stand together.
    vorn::Vector<float> near(int cluster) {
        return {3000.0f * static_cast<float>(cluster) - 2000.0f + coordinate(), coordinate()};
    }
    vorn::Vector<float> somewhere() { return near(below(4)); }
    vorn::Vector<float> step() {
        return vorn::Vector<float>(coordinate(), coordinate()) - vorn::Vector<float>(99.5f, 99.5f);
    }
    int made_ = 0;

    // Mostly actors made by the world, some drifters, and (outside an update) actors made by hand
    // and inserted, which the world can't tell apart from drifters.
    vorn::observing_ptr<Actor> make(vorn::World& world, bool updating = true) {
        vorn::observing_ptr<Actor> actor;
        const int kind = below(8);
        const vorn::Vector<float> pos = near(made_++ / 20 % 4);
        if (kind == 0) {
            actor = world.makeEntity<Drifter>(pos);
        } else if (kind == 1 && !updating) {
            auto owner = std::make_unique<Actor>(pos);
            actor = vorn::observing_ptr<Actor>(owner);
            world.insertEntity(std::move(owner));
        } else {
            actor = world.makeEntity<Actor>(pos);
        }
        const int names = below(3);
        for (int i = 0; i < names; ++i) {
            actor->addType(typeNames[static_cast<std::size_t>(below(4))]);
        }
        actor->setLayer(below(3) - 1);
        return actor;
    }

    // Every entity asks every kind of query; each answer must equal the walk's.
    void expectQueriesMatchWalk(vorn::World& world, const std::string& when) {
        std::vector<std::vector<std::string>> queries{{}, {"PlayerBullet", "Planet"}};
        for (const auto& type : typeNames) {
            queries.push_back({type});
        }
        for (const auto& entity : world.getEntities()) {
            for (const auto& types : queries) {
                const auto expected = walk(world, *entity, types);
                ASSERT_EQ(addresses(entity->collide(types)), expected) << when;
                if (types.size() == 1) {
                    ASSERT_EQ(addresses(entity->collide(types.front())), expected) << when;
                }
            }
        }
        ASSERT_NO_THROW(world.validate()) << when;
    }
};

TEST_F(BroadPhaseTest, QueriesMatchTheWalkThroughEveryChangeOfTheList) {
    vorn::World world;
    vorn::World other;
    for (int i = 0; i < 150; ++i) {
        make(world, false);
    }
    world.update();
    expectQueriesMatchWalk(world, "after the first additions");

    for (int round = 0; round < 25; ++round) {
        const std::string when = "round " + std::to_string(round);
        auto& list = world.getEntities();
        // Some entities act during the update, while others may already have moved.
        for (int i = 0; i < 12 && !list.empty(); ++i) {
            auto& actor = static_cast<Actor&>(
                *list[static_cast<std::size_t>(below(static_cast<int>(list.size())))]);
            switch (below(11)) {
            case 0:
                actor.action = [](Actor& self) { self.remove(); };
                break;
            case 1:
                actor.action = [this](Actor& self) { make(*self.getWorld()); };
                break;
            case 2:
                actor.action = [&other](Actor& self) {
                    self.getWorld()->moveEntity(&other, &self);
                };
                break;
            case 3:
                actor.action = [this](Actor& self) {
                    self.setType(typeNames[static_cast<std::size_t>(below(5))]);
                };
                break;
            case 4:
                actor.action = [this](Actor& self) {
                    self.addType(typeNames[static_cast<std::size_t>(below(4))]);
                };
                break;
            case 5:
                actor.action = [this](Actor& self) { self.setLayer(below(3) - 1); };
                break;
            case 6:
                actor.action = [this](Actor& self) {
                    // Rarely, a position no grid can hold.
                    const float odd = below(2) == 0 ? std::numeric_limits<float>::infinity()
                                                    : std::numeric_limits<float>::quiet_NaN();
                    self.setPos(below(10) == 0 ? vorn::Vector<float>(odd, 5.0f) : somewhere());
                };
                break;
            case 7:
                actor.action = [this](Actor& self) { self.moveBy(step()); };
                break;
            case 8:
                actor.action = [this](Actor& self) { self.moveBy(step(), [] { return false; }); };
                break;
            case 9:
                actor.action = [this](Actor& self) {
                    // Now and then a box wider than a whole cluster.
                    const double size = below(4) == 0 ? 1200.0 : static_cast<double>(below(60));
                    self.setHitbox(
                        {-static_cast<double>(below(20)), 0.5, size, below(2) == 0 ? size : 17.0});
                };
                break;
            default:
                actor.action = [this](Actor& self) {
                    self.setTransform(
                        vorn::Transform(somewhere(), 30.0f, {2.0f, 2.0f}, {1.0f, 1.0f}));
                };
                break;
            }
        }
        // Queries in the middle of the walk see the list as it stands, marked entities included,
        // and the moves of the entities updated before.
        static_cast<Actor&>(*list[list.size() / 2]).action = [this, when](Actor& self) {
            expectQueriesMatchWalk(*self.getWorld(), when + ", during the update");
        };
        world.update();
        expectQueriesMatchWalk(world, when + ", after the update");
        world.draw();
        expectQueriesMatchWalk(world, when + ", after the sort");
        for (const auto& entity : world.getEntities()) {
            static_cast<Actor&>(*entity).action = nullptr;
        }
        // Moves between frames.
        for (const auto& entity : world.getEntities()) {
            if (below(4) == 0) {
                entity->setPos(somewhere());
            }
        }
        expectQueriesMatchWalk(world, when + ", after moves outside the update");
        make(world, false);
        expectQueriesMatchWalk(world, when + ", after an insertion");
        if (round % 5 == 4 && !other.getEntities().empty()) {
            // Back from the other world, outside an update: it joins at once, at the end.
            const vorn::observing_ptr<vorn::Entity> back(other.getEntities().front());
            other.moveEntity(&world, back);
            back->moveBy(vorn::Vector<float>(-40.0f, 25.0f));
            expectQueriesMatchWalk(world, when + ", after a move back");
        }
        for (const auto& entity : other.getEntities()) {
            entity->setPos(somewhere());
        }
        if (round % 7 == 6) {
            // Changed behind the world's back.
            auto& entities = world.getEntities();
            std::swap(entities.front(), entities.back());
            entities.pop_back();
            expectQueriesMatchWalk(world, when + ", after a change through getEntities()");
        }
    }
    expectQueriesMatchWalk(other, "in the world that received moves");
}

TEST_F(BroadPhaseTest, ReleasedAndReinsertedEntitiesAreFoundAtTheirNewPlace) {
    vorn::World world;
    std::vector<vorn::observing_ptr<Actor>> actors;
    for (int i = 0; i < 5; ++i) {
        actors.push_back(world.makeEntity<Actor>(vorn::Vector<float>(0.0f, 0.0f)));
        actors.back()->setType("Planet");
    }
    world.update();
    auto released = world.releaseEntity(actors[1]);
    ASSERT_TRUE(released);
    EXPECT_EQ(
        addresses(actors[0]->collide("Planet")),
        (std::vector<const vorn::Entity*>{actors[2].get(), actors[3].get(), actors[4].get()}));
    world.insertEntity(std::move(released));
    EXPECT_EQ(addresses(actors[0]->collide("Planet")),
              (std::vector<const vorn::Entity*>{actors[2].get(), actors[3].get(), actors[4].get(),
                                                actors[1].get()}));
}

// Named before it has a world, as a bullet is: the index takes it in without a rebuild.
class Shot : public Actor {
public:
    explicit Shot(vorn::Vector<float> pos) : Actor(pos) { setType("EnemyBullet"); }
};

// The index keeps the boxes of entities in places that are handed out again when entities leave.
// An entity that joins among far ones, after queries have read theirs, in a new place or in one
// that a far one left, must be found where it stands.
TEST_F(BroadPhaseTest, AnEntityJoiningFarOnesIsFoundWhereItStands) {
    struct Case {
        const char* name;
        bool reuseAPlace; // takes the place of one removed, or a new place after the others
    };
    for (const Case& c : {Case{"new place", false}, Case{"reused place", true}}) {
        vorn::World world;
        const auto asker = world.makeEntity<Actor>(vorn::Vector<float>(0.0f, 0.0f));
        std::vector<vorn::observing_ptr<Shot>> far;
        for (int i = 0; i < 5; ++i) {
            far.push_back(world.makeEntity<Shot>(
                vorn::Vector<float>(5000.0f + 40.0f * static_cast<float>(i), 5000.0f)));
        }
        world.update();
        ASSERT_TRUE(asker->collide("EnemyBullet").empty()) << c.name;
        if (c.reuseAPlace) {
            far[2]->remove();
            world.update();
            ASSERT_TRUE(asker->collide("EnemyBullet").empty()) << c.name;
        }
        const auto newcomer = world.makeEntity<Shot>(vorn::Vector<float>(10.0f, 10.0f));
        world.update();
        EXPECT_EQ(addresses(asker->collide("EnemyBullet")),
                  (std::vector<const vorn::Entity*>{newcomer.get()}))
            << c.name;
    }
}

// A large group is searched through a grid of 128-unit cells around the origin. A box that
// moves onto the first point of another cell, or off the grid and back, must be found from there.
TEST_F(BroadPhaseTest, AnEntityMovedOntoTheEdgeOfACellIsFoundFromThatCell) {
    struct Case {
        const char* name;
        vorn::Vector<float> from;
        vorn::Vector<float> to;
        // Its 30 x 30 box touches the mover's point at one edge or corner.
        vorn::Vector<float> asker;
    };
    const std::vector<Case> cases{
        {"onto the left edge of the next cell", {100.0f, 10.0f}, {128.0f, 10.0f}, {128.0f, 10.0f}},
        {"onto the top edge of the next cell", {10.0f, 100.0f}, {10.0f, 256.0f}, {0.0f, 256.0f}},
        {"onto the edge of a cell to the left",
         {-100.0f, 10.0f},
         {-128.0f, 10.0f},
         {-158.0f, 10.0f}},
        {"off the grid", {100.0f, 10.0f}, {9000.0f, 10.0f}, {8970.0f, -20.0f}},
        {"back from beyond the grid", {9000.0f, 10.0f}, {100.0f, 10.0f}, {70.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        vorn::World world;
        // Enough of its kind far away that the query takes the grid.
        for (int i = 0; i < 40; ++i) {
            world.makeEntity<Shot>(vorn::Vector<float>(-3000.0f, -3000.0f - static_cast<float>(i)));
        }
        const auto mover = world.makeEntity<Shot>(c.from);
        const auto asker = world.makeEntity<Actor>(c.asker);
        world.update();
        mover->setHitbox({0.0, 0.0, 0.0, 0.0});
        ASSERT_TRUE(asker->collide("EnemyBullet").empty()) << c.name;
        mover->setPos(c.to);
        EXPECT_EQ(addresses(asker->collide("EnemyBullet")),
                  (std::vector<const vorn::Entity*>{mover.get()}))
            << c.name;
    }
}

// A move that stays in its cells is told apart by its position alone, against the positions
// worked out at an earlier move: steps too small to leave a cell, the last of them onto the next
// cell's edge, and a hit box that grows into the next cell without a move must each be found at
// once.
TEST_F(BroadPhaseTest, SmallStepsAndAGrownHitBoxAreFoundWhenTheyReachTheNextCell) {
    vorn::World world;
    for (int i = 0; i < 40; ++i) {
        world.makeEntity<Shot>(vorn::Vector<float>(-3000.0f, -3000.0f - static_cast<float>(i)));
    }
    const auto mover = world.makeEntity<Shot>(vorn::Vector<float>(100.0f, 10.0f));
    const auto asker = world.makeEntity<Actor>(vorn::Vector<float>(128.0f, 10.0f));
    world.update();
    mover->setHitbox({0.0, 0.0, 0.0, 0.0});
    const auto expectWalk = [&](const std::string& when) {
        EXPECT_EQ(addresses(asker->collide("EnemyBullet")), walk(world, *asker, {"EnemyBullet"}))
            << when;
        EXPECT_NO_THROW(world.validate()) << when;
    };
    for (const float x : {126.0f, 127.0f, 127.5f, std::nextafter(128.0f, 0.0f), 128.0f}) {
        mover->moveBy({x - mover->getPos().x, 0.0f});
        expectWalk("stepped to x = " + std::to_string(x));
    }
    EXPECT_EQ(addresses(asker->collide("EnemyBullet")),
              (std::vector<const vorn::Entity*>{mover.get()}));

    mover->setPos({100.0f, 10.0f});
    mover->moveBy({1.0f, 0.0f});
    expectWalk("back in its cell");
    mover->setHitbox({0.0, 0.0, 27.0, 0.0});
    expectWalk("its box grown to the next cell's edge");
    EXPECT_EQ(addresses(asker->collide("EnemyBullet")),
              (std::vector<const vorn::Entity*>{mover.get()}));
}

// A world that lists entities other than its own: the query must read that list.
class ProxyWorld : public vorn::World {
public:
    std::vector<std::unique_ptr<vorn::Entity>>& getEntities() override { return shown; }
    std::vector<std::unique_ptr<vorn::Entity>> shown;
};

TEST_F(BroadPhaseTest, AWorldThatListsOtherEntitiesIsWalked) {
    ProxyWorld world;
    const auto asker = world.makeEntity<Actor>(vorn::Vector<float>(0.0f, 0.0f));
    world.update();
    auto stranger = std::make_unique<Actor>(vorn::Vector<float>(5.0f, 5.0f));
    stranger->setType("Planet");
    const vorn::Entity* const expected = stranger.get();
    world.shown.push_back(std::move(stranger));
    EXPECT_EQ(addresses(asker->collide("Planet")), (std::vector<const vorn::Entity*>{expected}));
}

// Moves between a normal and an odd place, by the way the case picks.
class Mover : public Shot {
public:
    using Shot::Shot;
    std::function<void(Mover&, vorn::Vector<float>)> move;
    // A move straight through the base class, past any override of setPos.
    void setPosThroughBase(vorn::Vector<float> pos) { vorn::Transformable::setPos(pos); }
};

// Reads its position from a place of its own, which changes with nothing written to the transform.
class Elsewhere : public Mover {
public:
    using Mover::Mover;
    vorn::Vector<float> getPos() const override { return place; }
    vorn::Vector<float> place;
};

// Each way an entity can change where it stands, among enough far ones of its kind that the query
// takes the grid: the broad phase either keeps the box as the entity tells it, or reads it at the
// query because the class can move untold (movesUntold), or because the world did not make it.
TEST_F(BroadPhaseTest, EveryWayOfMovingIsFoundWhereTheEntityNowStands) {
    using Move = std::function<void(Mover&, vorn::Vector<float>)>;
    struct Case {
        const char* name;
        bool untold;         // a class of which the world keeps no box
        bool madeByTheWorld; // makeEntity rather than insertEntity
        bool throughAnother; // moved to another world and back before it moves
        Move move;
    };
    const Move setPos = [](Mover& m, vorn::Vector<float> to) { m.setPos(to); };
    const Move base = [](Mover& m, vorn::Vector<float> to) { m.setPosThroughBase(to); };
    const Move transform = [](Mover& m, vorn::Vector<float> to) {
        m.setTransform(vorn::Transform(to, 0.0f, {}, {1.0f, 1.0f}));
    };
    const Move stepwise = [](Mover& m, vorn::Vector<float> to) {
        m.moveBy(to - m.getPos(), [] { return false; });
    };
    const Move elsewhere = [](Mover& m, vorn::Vector<float> to) {
        static_cast<Elsewhere&>(m).place = to;
    };
    const std::vector<Case> cases{
        {"setPos", false, true, false, setPos},
        {"the base class's setPos", false, true, false, base},
        {"setTransform", false, true, false, transform},
        {"moveBy, pixel by pixel", false, true, false, stepwise},
        {"setPos after a visit to another world", false, true, true, setPos},
        {"setPos of an entity inserted by hand", false, false, false, setPos},
        {"a getPos of its own", true, true, false, elsewhere},
        {"a getPos of its own, inserted by hand", true, false, false, elsewhere},
        {"a getPos of its own, after a visit to another world", true, true, true, elsewhere},
    };
    EXPECT_FALSE(vorn::detail::movesUntold<Mover>);
    EXPECT_TRUE(vorn::detail::movesUntold<Elsewhere>);
    const vorn::Vector<float> start(-2500.0f, 40.0f);
    const vorn::Vector<float> beside(100.0f, 100.0f);
    for (const Case& c : cases) {
        vorn::World world;
        vorn::World away;
        for (int i = 0; i < 40; ++i) {
            world.makeEntity<Shot>(vorn::Vector<float>(3000.0f, 3000.0f + static_cast<float>(i)));
        }
        const auto asker = world.makeEntity<Actor>(vorn::Vector<float>(110.0f, 110.0f));
        vorn::observing_ptr<Mover> mover;
        if (c.madeByTheWorld) {
            mover = c.untold ? vorn::observing_ptr<Mover>(world.makeEntity<Elsewhere>(start))
                             : world.makeEntity<Mover>(start);
        } else {
            std::unique_ptr<Mover> owner =
                c.untold ? std::make_unique<Elsewhere>(start) : std::make_unique<Mover>(start);
            mover = vorn::observing_ptr<Mover>(owner);
            world.insertEntity(std::move(owner));
        }
        if (c.untold) {
            static_cast<Elsewhere&>(*mover).place = start;
        }
        world.update();
        if (c.throughAnother) {
            world.moveEntity(&away, mover);
            away.moveEntity(&world, mover);
        }
        ASSERT_TRUE(asker->collide("EnemyBullet").empty()) << c.name;
        c.move(*mover, beside);
        EXPECT_EQ(addresses(asker->collide("EnemyBullet")),
                  (std::vector<const vorn::Entity*>{mover.get()}))
            << c.name;
        EXPECT_NO_THROW(world.validate()) << c.name;
        c.move(*mover, start);
        EXPECT_TRUE(asker->collide("EnemyBullet").empty()) << c.name;
    }
}

// The check of the invariants fails on a list that the proxies do not account for, and passes
// again once a query has brought the broad phase back in step with it.
TEST_F(BroadPhaseTest, ValidateFindsAListChangedBehindTheWorldsBack) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::unique_ptr<vorn::Entity>>&)> change;
    };
    const std::vector<Case> cases{
        {"an entity pushed at the end",
         [](auto& list) {
             list.push_back(std::make_unique<Shot>(vorn::Vector<float>(0.0f, 0.0f)));
         }},
        {"an entity popped from the end", [](auto& list) { list.pop_back(); }},
    };
    for (const Case& c : cases) {
        vorn::World world;
        const auto asker = world.makeEntity<Actor>(vorn::Vector<float>(0.0f, 0.0f));
        for (int i = 0; i < 3; ++i) {
            world.makeEntity<Shot>(vorn::Vector<float>(10.0f * static_cast<float>(i), 0.0f));
        }
        world.update();
        ASSERT_NO_THROW(world.validate()) << c.name;
        c.change(world.getEntities());
        EXPECT_THROW(world.validate(), std::logic_error) << c.name;
        EXPECT_EQ(addresses(asker->collide("EnemyBullet")), walk(world, *asker, {"EnemyBullet"}))
            << c.name;
        EXPECT_NO_THROW(world.validate()) << c.name;
    }
}

TEST(SortStablyByTail, SortsLikeAStableSortOfTheWhole) {
    struct Case {
        std::vector<int> keys;
    };
    const std::vector<Case> cases{
        {{}},
        {{1}},
        {{1, 2, 3}},
        {{3, 2, 1}},
        {{0, 0, 5, 5, 1, 0, 5}},
        {{-2147483647 - 1, 0, 101, 101, 0, 0, 0}},
        {{1, 1, 1, 0}},
    };
    std::mt19937 rng(7);
    std::vector<Case> all = cases;
    for (int i = 0; i < 50; ++i) {
        std::vector<int> keys(static_cast<std::size_t>(i));
        for (int& key : keys) {
            key = std::uniform_int_distribution<int>(0, 3)(rng);
        }
        std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keys.size() / 2));
        all.push_back({keys});
    }
    for (const Case& c : all) {
        // Each element remembers where it stood, so stability shows.
        std::vector<std::pair<int, int>> items;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            items.emplace_back(c.keys[i], static_cast<int>(i));
        }
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        auto expected = items;
        std::stable_sort(expected.begin(), expected.end(), byKey);
        const bool wasSorted = std::is_sorted(items.begin(), items.end(), byKey);
        // Told how long its sorted front is (any length up to that), it sorts the same.
        const auto front = static_cast<std::size_t>(
            std::is_sorted_until(items.begin(), items.end(), byKey) - items.begin());
        for (const std::size_t known : {std::size_t{0}, front / 2, front}) {
            auto sorted = items;
            const auto moved =
                vorn::detail::sortStablyByTail(sorted.begin(), sorted.end(), byKey, known);
            EXPECT_EQ(moved != sorted.end(), !wasSorted);
            EXPECT_EQ(sorted, expected) << "known sorted: " << known;
            // It tells where the sort first changed the range.
            const auto firstChange =
                std::mismatch(sorted.begin(), sorted.end(), items.begin()).first;
            EXPECT_EQ(moved, firstChange) << "known sorted: " << known;
        }
    }
}

// A world keeps two indexes of its entities by the same keys: the broad phase by hit box, the
// drawing index by the box that the graphics reach. A move is told to neither while the entity
// stays where both keep it in its cells, so that area must be narrowed by both: an entity whose
// graphics reach past its hit box crosses a cell of the drawing grid where its hit box crosses
// none, and the other way round. Through every step, the world's check of its invariants holds
// and what the draw finds in view is what a draw of every entity shows.
struct MoveCase {
    const char* name;
    // The picture's side, and the hit box's, from the entity's position.
    unsigned picture;
    double hitbox;
    vorn::Vector<float> start;
    vorn::Vector<float> step;
    std::vector<std::string> types;
};

TEST(DrawIndexTest, EntitiesAreRefiledInBothIndexesWhereverTheyCrossACell) {
    testing_support::openGameWindow();
    const std::vector<MoveCase> cases{
        {"graphics reach past the hit box, into the view from the left",
         40,
         1.0,
         {-140.0f, 300.0f},
         {1.0f, 0.0f},
         {"PlayerBullet"}},
        {"graphics reach past the hit box, into the view from above",
         40,
         1.0,
         {400.0f, -140.0f},
         {0.0f, 1.0f},
         {}},
        {"the hit box reaches past the graphics, out of the view to the right",
         2,
         300.0,
         {700.0f, 300.0f},
         {1.5f, 0.0f},
         {"EnemyBullet"}},
        {"diagonally across the corner of four cells",
         24,
         5.0,
         {-60.0f, -60.0f},
         {0.75f, 0.75f},
         {"Planet"}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        vorn::World world;
        sf::Image pixels;
        pixels.create(c.picture, c.picture, sf::Color::White);
        const auto mover = world.makeEntity<vorn::Entity>(c.start);
        mover->makeGraphic<vorn::Image>(pixels);
        mover->setHitbox({0.0, 0.0, c.hitbox, c.hitbox});
        for (const std::string& type : c.types) {
            mover->addType(type);
        }
        // A second entity that stays, so that a query has something to find.
        world.makeEntity<vorn::Entity>(vorn::Vector<float>(0.0f, 0.0f))->addType("Planet");
        world.update();
        for (int step = 0; step < 200; ++step) {
            mover->moveBy(c.step);
            ASSERT_NO_THROW(world.validate()) << "step " << step;
            // Read back every few steps: a draw that misses the entity misses it for several.
            if (step % 5 != 0) {
                continue;
            }
            const sf::Image culled =
                testing_support::captureWith(world, vorn::Image::setCulling, true);
            const sf::Image whole =
                testing_support::captureWith(world, vorn::Image::setCulling, false);
            ASSERT_EQ(testing_support::differingPixels(culled, whole), 0) << "step " << step;
        }
    }
}

} // namespace
