#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

int main() {
    vorn::Game::initialize({800, 600}, 60);
    vorn::Game::window()->setCaption("Quillmere");
    vorn::Game::makeWorld<vorn::World>();
    vorn::Game::run();
    return 0;
}
