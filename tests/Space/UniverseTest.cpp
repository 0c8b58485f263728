// The main game world, built and run on the real window: its population and layers, the
// generated planets, the heads-up display, the score, the zoomed camera, its music, and the
// frame in which the player's ship is destroyed.

#include "Space/Universe.hpp"

#include "Dialog.hpp"
#include "HudDialog.hpp"
#include "Space/Bullet.hpp"
#include "Space/Enemy.hpp"
#include "Space/Minimap.hpp"
#include "Space/Planet.hpp"
#include "Space/PlayerSpaceship.hpp"

#include "Support/GameFrames.hpp"
#include "Support/InputState.hpp"
#include "Support/Pattern.hpp"
#include "Support/Scene.hpp"
#include "Support/SpaceWorld.hpp"

#include <Vorn/Audio/Music.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Audio/SoundSource.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using testing_support::entitiesOf;
using testing_support::Pattern;
using testing_support::step;

namespace {

vorn::Music& gameMusic() { return Resources::get<vorn::Music>("assets/music/get_fire.ogg"); }

class UniverseTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::clearKeyboard();
        Universe::score = 0;
        universe_ = testing_support::enterWorld<Universe>();
    }

    void TearDown() override { testing_support::clearKeyboard(); }

    std::string hudText() {
        const auto displays = entitiesOf<HudDialog>(*universe_);
        return displays.size() == 1 ? displays.front()->getText() : "no single display";
    }

    vorn::observing_ptr<Universe> universe_;
};

TEST_F(UniverseTest, FirstFrameHoldsTheWholePopulation) {
    vorn::World& world = *universe_;
    EXPECT_EQ(entitiesOf<PlayerSpaceship>(world).size(), 1U);
    EXPECT_EQ(entitiesOf<Enemy>(world).size(), 10U);
    EXPECT_EQ(entitiesOf<Minimap>(world).size(), 1U);
    EXPECT_EQ(entitiesOf<HudDialog>(world).size(), 1U);
    EXPECT_EQ(entitiesOf<Planet>(world).size(), 12U);
    // Every planet's name box, and the display, are text boxes.
    EXPECT_EQ(entitiesOf<Dialog>(world).size(), 13U);
    // Background, ship, enemies, minimap, display, planets and their names.
    EXPECT_EQ(world.getEntities().size(), 1U + 1U + 10U + 1U + 1U + 12U + 12U);

    ASSERT_TRUE(universe_->getPlayer());
    EXPECT_EQ(universe_->getPlayer().get(), entitiesOf<PlayerSpaceship>(world).front());
    for (const auto& enemy : entitiesOf<Enemy>(world)) {
        EXPECT_EQ(enemy->getTarget().get(), universe_->getPlayer().get());
    }
}

TEST_F(UniverseTest, BackgroundIsDrawnFirstAndTheOverlaysLast) {
    // The world sorted its list by layer when it drew the first frame.
    const auto& entities = universe_->getEntities();
    ASSERT_FALSE(entities.empty());
    const vorn::Entity& background = *entities.front();
    EXPECT_EQ(background.getLayer(), std::numeric_limits<int>::min());
    EXPECT_EQ(background.getPos(), vorn::Vector<float>(-250.0f, -250.0f));

    const std::size_t count = entities.size();
    ASSERT_GE(count, 3U);
    EXPECT_EQ(entities[count - 1]->getLayer(), 101);
    EXPECT_EQ(entities[count - 2]->getLayer(), 101);
    EXPECT_NE(dynamic_cast<Minimap*>(entities[count - 2].get()), nullptr);
    EXPECT_NE(dynamic_cast<HudDialog*>(entities[count - 1].get()), nullptr);
    for (std::size_t i = 1; i + 2 < count; ++i) {
        EXPECT_LT(entities[i]->getLayer(), 101);
    }
}

TEST_F(UniverseTest, CameraIsZoomedByTwoAboutTheWindowCentre) {
    EXPECT_EQ(universe_->camera.getScale(), vorn::Vector<float>(2.0f, 2.0f));
    EXPECT_EQ(universe_->camera.getOrigin(), vorn::Vector<float>(400.0f, 300.0f));
}

TEST_F(UniverseTest, CameraFollowsThePlayersShipWithinThePlayField) {
    const auto player = universe_->getPlayer();
    ASSERT_TRUE(player);
    struct Row {
        vorn::Vector<float> ship;
        vorn::Vector<float> camera;
    };
    // The camera's origin point follows the ship but never leaves (0, 0)-(1000, 1000).
    const Row rows[] = {{{500.0f, 500.0f}, {100.0f, 200.0f}},
                        {{90.0f, 90.0f}, {-310.0f, -210.0f}},
                        {{-100.0f, 20.0f}, {-400.0f, -280.0f}},
                        {{1100.0f, 1100.0f}, {600.0f, 700.0f}}};
    for (const Row& row : rows) {
        player->setPos(row.ship);
        step();
        EXPECT_EQ(universe_->camera.getPos(), row.camera) << row.ship.x << ", " << row.ship.y;
    }
}

TEST_F(UniverseTest, DarkBackgroundColourClearsEachFrame) {
    step();
    // Right after a frame is shown the window holds nothing but its background colour.
    const sf::Image cleared = testing_support::captureWindow();
    EXPECT_EQ(cleared.getPixel(0, 0), sf::Color(9, 21, 31, 255));
    EXPECT_EQ(cleared.getPixel(799, 599), sf::Color(9, 21, 31, 255));
}

TEST_F(UniverseTest, GameMusicLoopsAtItsVolume) {
    EXPECT_EQ(gameMusic().getStatus(), sf::SoundSource::Playing);
    EXPECT_TRUE(gameMusic().getLoop());
    EXPECT_FLOAT_EQ(gameMusic().getVolume(), 200.0f);
}

TEST_F(UniverseTest, DestroyingTheUniverseStopsItsMusic) {
    universe_->connect([] { return true; }, [] { vorn::Game::popWorld(); });
    testing_support::runFrames(1);
    EXPECT_EQ(gameMusic().getStatus(), sf::SoundSource::Stopped);
}

TEST_F(UniverseTest, DisplayShowsShieldsAsPercentageAndScore) {
    EXPECT_EQ(hudText(), "SHIELDS: 100%\nSCORE: 0");

    struct Row {
        int healthChange;
        int score;
        const char* text;
    };
    const Row rows[] = {{-3, 12, "SHIELDS: 70%\nSCORE: 12"},
                        {-6, 345, "SHIELDS: 10%\nSCORE: 345"},
                        {+20, 0, "SHIELDS: 100%\nSCORE: 0"}};
    const auto player = universe_->getPlayer();
    ASSERT_TRUE(player);
    for (const Row& row : rows) {
        player->heal(row.healthChange);
        Universe::score = row.score;
        step();
        EXPECT_EQ(hudText(), row.text);
    }
}

TEST_F(UniverseTest, DestroyedEnemyRaisesTheScoreInTheSameFrameAndIsReplaced) {
    Universe::score = 4;
    const auto enemies = entitiesOf<Enemy>(*universe_);
    ASSERT_EQ(enemies.size(), 10U);
    const auto victim = enemies.front();
    universe_->makeEntity<Bullet>(victim->getPos(), vorn::Vector<float>(0.0f, 0.0f),
                                  vorn::Vector<float>(0.0f, -1.0f), "PlayerBullet");
    // The bullet joins the world in this frame and hits in the next.
    step();
    step();

    EXPECT_EQ(Universe::score, 5);
    EXPECT_EQ(hudText(), "SHIELDS: 100%\nSCORE: 5");
    const auto survivors = entitiesOf<Enemy>(*universe_);
    EXPECT_EQ(survivors.size(), 9U);
    EXPECT_TRUE(std::none_of(survivors.begin(), survivors.end(),
                             [&](const auto* enemy) { return enemy == victim; }));
    // The replacement joins with the next frame's additions.
    step();
    EXPECT_EQ(entitiesOf<Enemy>(*universe_).size(), 10U);
}

TEST_F(UniverseTest, PlanetsAreNamedAndSpacedInEveryDraw) {
    const std::string word =
        "(alpha|beta|gamma|delta|epsilon|diamond|apple|tango|foxtrot|disco|astor|cerulean)";
    const Pattern pattern("(" + word + "-)+[0-9]+(-" + word + ")?");
    const Pattern twoWords("^" + word + "-" + word + "-.*");
    const Pattern twoDigits(".*-[0-9][0-9].*");
    const Pattern suffix(".*[0-9]-" + word);
    const Pattern plainName(word + "-[0-9]");

    int withTwoWords = 0;
    int withTwoDigits = 0;
    int withSuffix = 0;
    int plain = 0;
    constexpr int draws = 25;
    for (int draw = 0; draw < draws; ++draw) {
        const auto universe = draw == 0 ? universe_ : testing_support::enterWorld<Universe>();
        const auto planets = entitiesOf<Planet>(*universe);
        ASSERT_EQ(planets.size(), 12U);
        for (std::size_t i = 0; i < planets.size(); ++i) {
            const std::string& name = planets[i]->getName();
            ASSERT_TRUE(pattern.matchesWhole(name)) << name;
            withTwoWords += twoWords.matchesWhole(name) ? 1 : 0;
            withTwoDigits += twoDigits.matchesWhole(name) ? 1 : 0;
            withSuffix += suffix.matchesWhole(name) ? 1 : 0;
            plain += plainName.matchesWhole(name) ? 1 : 0;

            const vorn::Vector<float> pos = planets[i]->getPos();
            EXPECT_EQ(pos.x, std::floor(pos.x)) << name;
            EXPECT_EQ(pos.y, std::floor(pos.y)) << name;
            EXPECT_TRUE(pos.x >= 0.0f && pos.x <= 1000.0f && pos.y >= 0.0f && pos.y <= 1000.0f)
                << name << " at " << pos.x << ", " << pos.y;
            for (std::size_t j = 0; j < i; ++j) {
                const vorn::Vector<float> other = planets[j]->getPos();
                const float dx = other.x - pos.x;
                const float dy = other.y - pos.y;
                EXPECT_GE(dx * dx + dy * dy, 40000.0f) << planets[j]->getName() << " and " << name;
            }
        }
    }
    // Over 300 names each optional part shows up, and so does the shortest form: a name
    // generator that never (or always) repeats a part fails here.
    EXPECT_GT(withTwoWords, 0);
    EXPECT_GT(withTwoDigits, 0);
    EXPECT_GT(withSuffix, 0);
    EXPECT_GT(plain, 0);
}

// Records what the Universe hands out as its player while it is taken out of the world, as an
// enemy made at that moment (the replacement of one destroyed in the same frame) would.
struct PlayerQuery {
    bool asked = false;
    PlayerSpaceship* playerSeen = nullptr;
};

class PlayerProbe : public vorn::Entity {
public:
    explicit PlayerProbe(PlayerQuery& query)
        : vorn::Entity(vorn::Vector<float>(-5000.0f, -5000.0f)), query_(query) {}

    void onRemoved() override {
        query_.asked = true;
        query_.playerSeen = dynamic_cast<Universe&>(*getWorld()).getPlayer().get();
    }

private:
    PlayerQuery& query_;
};

TEST_F(UniverseTest, FrameThatDestroysTheShipTouchesItNoMore) {
    Universe::score = 7;
    const auto player = universe_->getPlayer();
    ASSERT_TRUE(player);
    player->heal(-9);
    PlayerQuery query;
    const auto probe = universe_->makeEntity<PlayerProbe>(query);
    step();
    const std::string lastText = hudText();
    ASSERT_EQ(lastText, "SHIELDS: 10%\nSCORE: 7");

    // In one frame an enemy bullet finishes the ship while a player bullet destroys an enemy.
    // The probe stands before the ship in the list (layer 0 against 100), so it is taken out
    // before the ship in the same removal pass, just like that enemy.
    const auto enemy = entitiesOf<Enemy>(*universe_).front();
    // Enemies start at random places, where two may overlap and both take the one bullet: this
    // one and the others are moved apart, in a row away from it and from the ship.
    const vorn::Vector<float> ship = player->getPos();
    enemy->setPos({ship.x < 500.0f ? ship.x + 300.0f : ship.x - 300.0f, ship.y});
    const float row = ship.y < 500.0f ? ship.y + 300.0f : ship.y - 300.0f;
    float x = 50.0f;
    for (const auto& other : entitiesOf<Enemy>(*universe_)) {
        if (other != enemy) {
            other->setPos({x, row});
            x += 100.0f;
        }
    }
    universe_->makeEntity<Bullet>(enemy->getPos(), vorn::Vector<float>(0.0f, 0.0f),
                                  vorn::Vector<float>(0.0f, -1.0f), "PlayerBullet");
    universe_->makeEntity<Bullet>(player->getPos(), vorn::Vector<float>(0.0f, 0.0f),
                                  vorn::Vector<float>(0.0f, -1.0f), "EnemyBullet");
    step();
    ASSERT_TRUE(universe_->getPlayer()) << "the bullets only joined the world in this frame";
    probe->remove();
    step();

    ASSERT_TRUE(query.asked);
    EXPECT_EQ(query.playerSeen, nullptr) << "the dying ship was handed out during its removal";
    EXPECT_FALSE(universe_->getPlayer());
    EXPECT_TRUE(entitiesOf<PlayerSpaceship>(*universe_).empty());
    EXPECT_EQ(Universe::score, 8);
    // The display keeps what it showed before the ship was lost.
    EXPECT_EQ(hudText(), lastText);

    // The world goes on being updated and drawn without the ship, and nothing aims at it.
    testing_support::steps(3);
    const auto enemies = entitiesOf<Enemy>(*universe_);
    EXPECT_EQ(enemies.size(), 10U);
    for (const auto& each : enemies) {
        EXPECT_FALSE(each->getTarget()) << "an enemy still aims at the destroyed ship";
    }
    EXPECT_EQ(hudText(), lastText);
}

TEST_F(UniverseTest, ShipThatLeftTheWorldIsForgotten) {
    const auto player = universe_->getPlayer();
    ASSERT_TRUE(player);
    step();
    const std::string lastText = hudText();
    // Taken out alive, so only the ship's own word can tell the Universe that it has gone.
    const std::unique_ptr<vorn::Entity> owned = universe_->releaseEntity(player);
    ASSERT_TRUE(owned);
    EXPECT_FALSE(universe_->getPlayer());
    Universe::score = 99;
    step();
    EXPECT_EQ(hudText(), lastText);
}

TEST_F(UniverseTest, AnotherShipLeavingDoesNotUnsetThePlayer) {
    const auto stray = universe_->makeEntity<PlayerSpaceship>();
    step();
    stray->remove();
    step();
    EXPECT_TRUE(universe_->getPlayer());
    EXPECT_NE(universe_->getPlayer().get(), stray.get());
}

} // namespace
