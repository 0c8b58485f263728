// The collision query answers from the world's index of entities by type name. Whatever the
// world does to its list (additions, removals, moves, sorting by layer, changes of type names,
// even changes made straight through getEntities()), every query must give exactly what a walk
// of the whole list gives: the same entities in the same order.
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/TypeIndex.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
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
        const bool wanted = types.empty() || std::any_of(types.begin(), types.end(), [&](const std::string& t) {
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

std::vector<const vorn::Entity*> addresses(const std::vector<vorn::observing_ptr<vorn::Entity>>& hits) {
    std::vector<const vorn::Entity*> result;
    for (const auto& hit : hits) {
        result.push_back(hit.get());
    }
    return result;
}

// An entity that can act in its update, as game entities do.
class Actor : public vorn::Entity {
public:
    explicit Actor(vorn::Vector<float> pos) : vorn::Entity(pos) { setHitbox({0.0, 0.0, 30.0, 30.0}); }
    void update() override {
        if (action) {
            action(*this);
        }
    }
    std::function<void(Actor&)> action;
};

class TypeIndexTest : public testing::Test {
protected:
    std::mt19937 rng{20240611};

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float coordinate() { return static_cast<float>(below(200)); }

    vorn::observing_ptr<Actor> make(vorn::World& world) {
        const auto actor = world.makeEntity<Actor>(vorn::Vector<float>(coordinate(), coordinate()));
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
    }
};

TEST_F(TypeIndexTest, QueriesMatchTheWalkThroughEveryChangeOfTheList) {
    vorn::World world;
    vorn::World other;
    for (int i = 0; i < 60; ++i) {
        make(world);
    }
    world.update();
    expectQueriesMatchWalk(world, "after the first additions");

    for (int round = 0; round < 25; ++round) {
        const std::string when = "round " + std::to_string(round);
        auto& list = world.getEntities();
        // Some entities act during the update, while others may already have moved.
        for (int i = 0; i < 6 && !list.empty(); ++i) {
            auto& actor = static_cast<Actor&>(*list[static_cast<std::size_t>(below(static_cast<int>(list.size())))]);
            switch (below(6)) {
            case 0: actor.action = [](Actor& self) { self.remove(); }; break;
            case 1: actor.action = [this](Actor& self) { make(*self.getWorld()); }; break;
            case 2:
                actor.action = [&other](Actor& self) { self.getWorld()->moveEntity(&other, &self); };
                break;
            case 3: actor.action = [this](Actor& self) { self.setType(typeNames[static_cast<std::size_t>(below(5))]); }; break;
            case 4: actor.action = [this](Actor& self) { self.addType(typeNames[static_cast<std::size_t>(below(4))]); }; break;
            default: actor.action = [this](Actor& self) { self.setLayer(below(3) - 1); }; break;
            }
        }
        // Queries in the middle of the walk see the list as it stands, marked entities included.
        static_cast<Actor&>(*list.front()).action = [this, when](Actor& self) {
            expectQueriesMatchWalk(*self.getWorld(), when + ", during the update");
        };
        world.update();
        expectQueriesMatchWalk(world, when + ", after the update");
        world.draw();
        expectQueriesMatchWalk(world, when + ", after the sort");
        for (const auto& entity : world.getEntities()) {
            static_cast<Actor&>(*entity).action = nullptr;
        }
        if (round % 5 == 4 && !other.getEntities().empty()) {
            // Back from the other world, outside an update: it joins at once, at the end.
            const vorn::observing_ptr<vorn::Entity> back(other.getEntities().front());
            other.moveEntity(&world, back);
            expectQueriesMatchWalk(world, when + ", after a move back");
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

TEST_F(TypeIndexTest, ReleasedAndReinsertedEntitiesAreFoundAtTheirNewPlace) {
    vorn::World world;
    std::vector<vorn::observing_ptr<Actor>> actors;
    for (int i = 0; i < 5; ++i) {
        actors.push_back(world.makeEntity<Actor>(vorn::Vector<float>(0.0f, 0.0f)));
        actors.back()->setType("Planet");
    }
    world.update();
    auto released = world.releaseEntity(actors[1]);
    ASSERT_TRUE(released);
    EXPECT_EQ(addresses(actors[0]->collide("Planet")),
              (std::vector<const vorn::Entity*>{actors[2].get(), actors[3].get(), actors[4].get()}));
    world.insertEntity(std::move(released));
    EXPECT_EQ(addresses(actors[0]->collide("Planet")),
              (std::vector<const vorn::Entity*>{actors[2].get(), actors[3].get(), actors[4].get(), actors[1].get()}));
}

// A world that lists entities other than its own: the query must read that list.
class ProxyWorld : public vorn::World {
public:
    std::vector<std::unique_ptr<vorn::Entity>>& getEntities() override { return shown; }
    std::vector<std::unique_ptr<vorn::Entity>> shown;
};

TEST_F(TypeIndexTest, AWorldThatListsOtherEntitiesIsWalked) {
    ProxyWorld world;
    const auto asker = world.makeEntity<Actor>(vorn::Vector<float>(0.0f, 0.0f));
    world.update();
    auto stranger = std::make_unique<Actor>(vorn::Vector<float>(5.0f, 5.0f));
    stranger->setType("Planet");
    const vorn::Entity* const expected = stranger.get();
    world.shown.push_back(std::move(stranger));
    EXPECT_EQ(addresses(asker->collide("Planet")), (std::vector<const vorn::Entity*>{expected}));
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
        EXPECT_EQ(vorn::sortStablyByTail(items.begin(), items.end(), byKey), !wasSorted);
        EXPECT_EQ(items, expected);
    }
}

} // namespace
