#include "Space/MainMenuWorld.hpp"

#include "Space/MainMenuBackground.hpp"
#include "Space/MainMenuPlay.hpp"
#include "Space/Universe.hpp"

#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Graphics/Color.hpp>

MainMenuWorld::MainMenuWorld() {
    // Both on layer 0: the button, made second, is drawn over the background.
    makeEntity<MainMenuBackground>();
    makeEntity<MainMenuPlay>(vorn::Vector<float>(200.0f, 400.0f));
    vorn::Game::window()->setBackgroundColor(sf::Color(255, 255, 255, 255));
    music_ = Resources::get<vorn::Music>(musicPath);
    music_.setVolume(musicVolume);
    music_.setLoop(true);
    music_.play();
}

MainMenuWorld::~MainMenuWorld() { music_.stop(); }

void MainMenuWorld::startGame() {
    // Stopped first, so the Universe's music, started in its constructor, plays alone.
    music_.stop();
    vorn::Game::makeWorld<Universe>();
}
