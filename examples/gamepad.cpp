// A gamepad. The eight squares at the top are the joystick slots, lit while a controller is
// plugged into one. The first controller's left stick (or direction pad) moves the disc, and
// while its button A is held the disc turns red; the console says when controllers come and go.
// Escape or closing the window ends the program.
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Controller.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Graphics/Image.hpp>

#include <iostream>

namespace {

using vorn::Controller;
using vorn::Controllers;

// A disc (or, with `square`, a square) of 40 x 40 pixels in `colour`, drawn in memory.
vorn::Image picture(sf::Color colour, bool square) {
    sf::Image image;
    image.create(40, 40, sf::Color::Transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (square || (x - 20) * (x - 20) + (y - 20) * (y - 20) <= 400)
                image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), colour);
    return vorn::Image(image);
}

class Pad : public vorn::Entity {
public:
    Pad() : Entity(vorn::Vector<float>(0.0f, 0.0f)) {
        // Copies of an image share its picture.
        const vorn::Image off = picture(sf::Color(70, 70, 90), true);
        const vorn::Image on = picture(sf::Color(120, 220, 120), true);
        for (unsigned slot = 0; slot < 8; ++slot)
            for (const vorn::Image* shown : {&off, &on})
                makeGraphic<vorn::Image>(*shown)->setPos(
                    {100.0f + 80.0f * static_cast<float>(slot), 40.0f});
        disc_ = makeGraphic<vorn::Image>(picture(sf::Color(230, 230, 240), false));
        pressed_ = makeGraphic<vorn::Image>(picture(sf::Color(230, 60, 60), false));
        disc_->setPos({380.0f, 300.0f});
    }

    void onAdded() override {
        for (Controller& controller : Controllers::getAllControllers()) {
            const unsigned id = controller.getId();
            connect(controller.Connected(),
                    [id] { std::cout << "controller " << id << " plugged in\n"; });
            connect(controller.Disconnected(),
                    [id] { std::cout << "controller " << id << " unplugged\n"; });
        }
    }

    void update() override {
        // Graphics 2 * slot and 2 * slot + 1: the slot's square unlit and lit.
        for (Controller& controller : Controllers::getAllControllers())
            getGraphic(2 * controller.getId() + 1)->setVisible(controller.isConnected());
        const auto connected = Controllers::getConnectedControllers();
        const bool held = !connected.empty() && connected.front()->buttonDown(Controller::A);
        if (!connected.empty()) {
            // Stick and pad positions run from -1 to 1; a resting stick is seldom quite at 0.
            vorn::Vector<double> push =
                connected.front()->leftStick() + connected.front()->directionPad();
            if (push.magnitude() < 0.2)
                push = {0.0, 0.0};
            disc_->setPos(disc_->getPos() + vorn::Vector<float>(push * 6.0));
        }
        pressed_->setPos(disc_->getPos());
        pressed_->setVisible(held);
    }

private:
    vorn::observing_ptr<vorn::Image> disc_;
    vorn::observing_ptr<vorn::Image> pressed_;
};

} // namespace

int main() {
    if (!vorn::Game::initialize({800u, 600u}, 60))
        return 1; // no display
    vorn::Game::window()->setCaption("vorn example: gamepad");
    const auto world = vorn::Game::makeWorld<vorn::World>();
    world->makeEntity<Pad>();
    world->connect(vorn::Keyboard::KeyPress(sf::Keyboard::Escape), [] { vorn::Game::stop(); });
    vorn::Game::run();
    return 0;
}
