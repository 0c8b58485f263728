#include "Space/MainMenuWorld.hpp"

#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

// The command line is not read; the game ends when the player's ship is destroyed, the window
// is closed, Alt+F4 is released or SIGTERM, SIGINT or SIGHUP comes.
int main()
{
    vorn::Game::initialize(vorn::Vector<unsigned int>(800U, 600U), 60);
    vorn::Game::window()->setCaption("Quillmere");
    vorn::Game::makeWorld<MainMenuWorld>();
    vorn::Game::run();
    return 0;
}
