#include "Space/MainMenuWorld.hpp"

#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

// The command line is not read; the game ends when the player's ship is destroyed, the window
// is closed, Alt+F4 is released or SIGTERM, SIGINT or SIGHUP comes (status 0), or at once when
// there is no display to open the window on (status 1).
int main() {
    if (!vorn::Game::initialize(vorn::Vector<unsigned int>(800U, 600U), 60)) {
        return 1;
    }
    vorn::Game::window()->setCaption("Quillmere");
    // The class is the one the menu entry names (StartupWMClass), the icon the package's own.
    vorn::Game::window()->setIdentity("quillmere", "Quillmere", "assets/graphics/icon.png");
    vorn::Game::makeWorld<MainMenuWorld>();
    vorn::Game::run();
    return 0;
}
