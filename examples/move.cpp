// A window with an entity moved by the keys: the arrow keys (or W, A, S, D) move a square at 240
// pixels a second, whatever the frame rate, and it stays on the screen; Escape or closing the
// window ends the program.
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Graphics/Image.hpp>

#include <algorithm>

namespace {

using Key = sf::Keyboard;

// The square's picture, drawn here in memory.
sf::Image makeSquare() {
    sf::Image image;
    image.create(48, 48, sf::Color(250, 200, 40));
    for (unsigned i = 0; i < 48; ++i) {
        for (const unsigned edge : {0u, 1u, 46u, 47u}) {
            image.setPixel(i, edge, sf::Color::White);
            image.setPixel(edge, i, sf::Color::White);
        }
    }
    return image;
}

class Square : public vorn::Entity {
public:
    Square() : Entity(vorn::Vector<float>(376.0f, 276.0f)) {
        makeGraphic<vorn::Image>(makeSquare());
    }

    // Called once a frame: in the direction of the keys held, as far as the square goes at 240
    // pixels a second in the time the last frame took.
    void update() override {
        using vorn::Keyboard;
        vorn::Vector<float> direction;
        if (Keyboard::isKeyDown(Key::Left) || Keyboard::isKeyDown(Key::A))
            direction.x -= 1.0f;
        if (Keyboard::isKeyDown(Key::Right) || Keyboard::isKeyDown(Key::D))
            direction.x += 1.0f;
        if (Keyboard::isKeyDown(Key::Up) || Keyboard::isKeyDown(Key::W))
            direction.y -= 1.0f;
        if (Keyboard::isKeyDown(Key::Down) || Keyboard::isKeyDown(Key::S))
            direction.y += 1.0f;
        const vorn::Vector<float> pos =
            getPos() + direction * (240.0f * vorn::Game::frameSeconds());
        setPos({std::clamp(pos.x, 0.0f, 752.0f), std::clamp(pos.y, 0.0f, 552.0f)});
    }
};

class Field : public vorn::World {
public:
    Field() {
        makeEntity<Square>();
        // A condition and an effect: checked once a frame, the effect runs when it holds. KeyHit
        // holds even for a tap so short that the key is up again when the frame looks.
        connect(vorn::Keyboard::KeyHit(Key::Escape), [] { vorn::Game::stop(); });
    }
};

} // namespace

int main() {
    if (!vorn::Game::initialize({800u, 600u}, 60))
        return 1; // no display
    vorn::Game::window()->setCaption("vorn example: move");
    vorn::Game::window()->setBackgroundColor(sf::Color(20, 30, 60));
    vorn::Game::makeWorld<Field>();
    vorn::Game::run();
    return 0;
}
