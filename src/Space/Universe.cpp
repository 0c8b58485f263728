#include "Space/Universe.hpp"

#include "HudDialog.hpp"
#include "Space/Enemy.hpp"
#include "Space/Minimap.hpp"
#include "Space/Planet.hpp"
#include "Space/PlayerSpaceship.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Graphics/Color.hpp>

#include <array>
#include <limits>
#include <random>
#include <string>
#include <vector>

std::int32_t Universe::score = 0;

namespace {

constexpr int enemyCount = 10;
constexpr float cameraZoom = 2.0f;
constexpr float musicVolume = 200.0f;
constexpr const char* musicPath = "assets/music/get_fire.ogg";
constexpr float minPlanetDistanceSquared = 200.0f * 200.0f;

const std::array<const char*, 12> planetWords{"alpha",   "beta",    "gamma", "delta",
                                              "epsilon", "diamond", "apple", "tango",
                                              "foxtrot", "disco",   "astor", "cerulean"};

// Health counts tenths, so a trailing "0%" turns it into a percentage.
std::string hudText(std::int32_t health, std::int32_t score) {
    return "SHIELDS: " + std::to_string(health) + "0%\n" + "SCORE: " + std::to_string(score);
}

} // namespace

Universe::Universe() {
    // Drawn before everything else, shifted so that the map also covers what the zoomed camera
    // shows beyond the play field's edges.
    class bg : public vorn::Entity {
    public:
        bg() : vorn::Entity(vorn::Vector<float>(0.0f, 0.0f)) {
            makeGraphic<vorn::Image>("assets/graphics/starmap.png");
            setLayer(std::numeric_limits<int>::min());
            moveBy(vorn::Vector<float>(-250.0f, -250.0f));
        }
        ~bg() override = default;
    };

    makeEntity<bg>();
    // The ship comes before the enemies: each enemy takes it as its target when it is added.
    player_ = makeEntity<PlayerSpaceship>();
    for (int i = 0; i < enemyCount; ++i)
        makeEntity<Enemy>();
    makeEntity<Minimap>();
    camera.setScale(cameraZoom);
    vorn::Game::window()->setBackgroundColor(sf::Color(9, 21, 31, 255));
    // Replaced by the first update, so never drawn.
    hud_ = makeEntity<HudDialog>(vorn::Vector<float>(0.0f, 0.0f), "HELLO THERE");
    genWorld();
    music_ = Resources::get<vorn::Music>(musicPath);
    music_.setLoop(true);
    music_.setVolume(musicVolume);
    music_.play();
}

Universe::~Universe() { music_.stop(); }

void Universe::genWorld() {
    std::mt19937 rng{std::random_device{}()};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<std::size_t> word(0, planetWords.size() - 1);
    std::uniform_int_distribution<int> xDist(0, worldWidth);
    std::uniform_int_distribution<int> yDist(0, worldHeight);
    std::uniform_int_distribution<int> digit(0, 9);

    // Each further part follows with probability 0.4 of the one before; the first always comes,
    // since a draw from [0, 1) is below 1.
    const auto repeatDwindling = [&](const auto& append) {
        float p = 1.0f;
        while (unit(rng) < p) {
            p = static_cast<float>(static_cast<double>(p) / 2.5);
            append();
        }
    };

    Planet::loadPictures();
    std::vector<vorn::observing_ptr<Planet>> planets;
    for (std::size_t i = 0; i < planetWords.size(); ++i) {
        std::string name;
        repeatDwindling([&] { name += std::string(planetWords[word(rng)]) + "-"; });
        repeatDwindling([&] { name += std::to_string(digit(rng)); });
        if (static_cast<double>(unit(rng)) < 0.1)
            name += std::string("-") + planetWords[word(rng)];

        // Redrawn until the point is at least 200 away from every planet made so far.
        vorn::Vector<float> pos(0.0f, 0.0f);
        bool tooClose = true;
        while (tooClose) {
            const int x = xDist(rng);
            const int y = yDist(rng);
            pos = vorn::Vector<float>(x, y);
            tooClose = false;
            for (const auto& planet : planets) {
                const vorn::Vector<float> other = planet->getPos();
                const float dx = other.x - pos.x;
                const float dy = other.y - pos.y;
                if (dx * dx + dy * dy < minPlanetDistanceSquared) {
                    tooClose = true;
                    break;
                }
            }
        }
        planets.push_back(makeEntity<Planet>(pos, name));
    }
}

void Universe::update() {
    vorn::World::update();
    // In the frame in which the ship is destroyed there is no health left to read: the display
    // keeps its last text while the game ends.
    if (const auto player = getPlayer())
        hud_->setText(hudText(player->getHealth(), score));
}

vorn::observing_ptr<PlayerSpaceship> Universe::getPlayer() const {
    // A ship marked for removal is destroyed before the end of this update; an enemy made in
    // between (the replacement of one destroyed with it) must not take it as its target.
    if (player_ && !player_->isRemoved())
        return player_;
    return nullptr;
}

void Universe::playerRemoved(const PlayerSpaceship& ship) {
    if (player_ == &ship)
        player_ = nullptr;
}
