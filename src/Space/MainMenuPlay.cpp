#include "Space/MainMenuPlay.hpp"

#include "Space/MainMenuWorld.hpp"
#include "Space/Universe.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Mouse.hpp>
#include <Vorn/Utility/Resources.hpp>

MainMenuPlay::MainMenuPlay(vorn::Vector<float> pos) : vorn::Entity(pos) {
    // The idle picture comes first, so it gives the button its hit box.
    inactive_ = makeGraphic<vorn::Image>(Resources::get<vorn::Image>(inactivePath));
    active_ = makeGraphic<vorn::Image>(Resources::get<vorn::Image>(activePath));
    active_->setVisible(false);
}

MainMenuPlay::~MainMenuPlay() = default;

void MainMenuPlay::update() {
    const bool over = vorn::Mouse::isInEntity(*this);
    if (over != hovered_) {
        active_->setVisible(over);
        inactive_->setVisible(!over);
        hovered_ = over;
    }
    // Only the frame of the press counts: a button held while the pointer arrives does nothing.
    // A click whose press and release reach one frame together leaves no press between the
    // frames' states, so the presses counted within the frame are asked too.
    if (over && (vorn::Mouse::isButtonPressed() || vorn::Mouse::pressCount() > 0)) {
        if (auto* menu = dynamic_cast<MainMenuWorld*>(getWorld().get()))
            menu->startGame();
        else
            vorn::Game::makeWorld<Universe>();
    }
}

bool MainMenuPlay::isHovered() const { return hovered_; }
