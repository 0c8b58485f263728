// Worlds, layers and collision queries between entity types. The arrow keys move the yellow
// player, which the grey walls stop and which collects the green coins (drawn beneath it, on a
// lower layer). Enter pushes a second world over the first, which waits until Enter pops it
// again; Escape or closing the window ends the program.
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Graphics/Image.hpp>

#include <string>

namespace {

using Key = sf::Keyboard;
using vorn::Keyboard;

// This example's pictures: plain rectangles, made in memory.
vorn::Image picture(unsigned width, unsigned height, sf::Color colour) {
    sf::Image pixels;
    pixels.create(width, height, colour);
    return vorn::Image(pixels);
}

// Each entity carries a type name, which the others' collision queries ask for.
class Thing : public vorn::Entity {
public:
    Thing(vorn::Vector<float> pos, const vorn::Image& picture, const std::string& type, int layer)
        : Entity(pos) {
        // Copies of an image share its picture.
        makeGraphic<vorn::Image>(picture);
        setType(type);
        setLayer(layer);
    }
};

class Player : public Thing {
public:
    explicit Player(const vorn::Image& picture) : Thing({80.0f, 280.0f}, picture, "player", 2) {}

    void update() override {
        vorn::Vector<float> step;
        step.x = 4.0f * static_cast<float>(Keyboard::isKeyDown(Key::Right) -
                                           Keyboard::isKeyDown(Key::Left));
        step.y = 4.0f *
                 static_cast<float>(Keyboard::isKeyDown(Key::Down) - Keyboard::isKeyDown(Key::Up));
        // Moves pixel by pixel, stepping back as soon as the hit box touches a wall.
        moveBy(step, [this] { return !collide("wall").empty(); });
        for (const auto& coin : collide("coin"))
            coin->remove(); // the world destroys it after this frame's updates
    }
};

class Paused : public vorn::World {
public:
    Paused() {
        makeEntity<Thing>(vorn::Vector<float>(300.0f, 250.0f),
                          picture(200, 100, sf::Color(200, 60, 60)), "sign", 0);
        // KeyHit holds even for a tap so short that Enter is up again when the frame looks.
        connect(Keyboard::KeyHit(Key::Enter), [] { vorn::Game::popWorld(); });
        connect(Keyboard::KeyPress(Key::Escape), [] { vorn::Game::stop(); });
    }
};

class Maze : public vorn::World {
public:
    Maze() {
        const vorn::Image wall = picture(20, 400, sf::Color(140, 140, 150));
        for (const float x : {200.0f, 400.0f, 600.0f})
            makeEntity<Thing>(vorn::Vector<float>(x, x == 400.0f ? 200.0f : 0.0f), wall, "wall", 0);
        const vorn::Image coin = picture(16, 16, sf::Color(60, 200, 90));
        for (int i = 0; i < 12; ++i)
            makeEntity<Thing>(vorn::Vector<float>(100.0f + 55.0f * static_cast<float>(i), 450.0f),
                              coin, "coin", 1);
        makeEntity<Player>(picture(32, 32, sf::Color(250, 200, 40)));
        connect(Keyboard::KeyHit(Key::Enter), [] { vorn::Game::makeWorld<Paused>(); });
        connect(Keyboard::KeyPress(Key::Escape), [] { vorn::Game::stop(); });
    }
};

} // namespace

int main() {
    if (!vorn::Game::initialize({800u, 600u}, 60))
        return 1; // no display
    vorn::Game::window()->setCaption("vorn example: worlds");
    vorn::Game::window()->setBackgroundColor(sf::Color(20, 30, 60));
    vorn::Game::makeWorld<Maze>();
    vorn::Game::run();
    return 0;
}
