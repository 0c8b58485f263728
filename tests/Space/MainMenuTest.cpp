// The title screen on the real window: its picture and button, the highlight under the
// pointer, the title music, and the handover to the Universe on a press of the button.

#include "Space/MainMenuBackground.hpp"
#include "Space/MainMenuPlay.hpp"
#include "Space/MainMenuWorld.hpp"

#include "HudDialog.hpp"
#include "Space/Universe.hpp"

#include "Support/GameFrames.hpp"
#include "Support/InputState.hpp"
#include "Support/Scene.hpp"

#include <Vorn/Audio/Music.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Mouse.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Audio/SoundSource.hpp>
#include <SFML/Window/Mouse.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

// Last: Xlib's macros clash with engine and SFML names.
#include "Support/WindowEvents.hpp"

using testing_support::step;

namespace {

vorn::Music& titleMusic() { return Resources::get<vorn::Music>("assets/music/title1.ogg"); }
vorn::Music& gameMusic() { return Resources::get<vorn::Music>("assets/music/get_fire.ogg"); }

void pointAt(int x, int y) {
    step([x, y] { vorn::Mouse::setPos(x, y); });
}

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::clearKeyboard();
        testing_support::clearMouse();
        menu_ = testing_support::enterWorld<MainMenuWorld>();
        const auto& entities = menu_->getEntities();
        ASSERT_EQ(entities.size(), 2U);
        button_ = dynamic_cast<MainMenuPlay*>(entities[1].get());
        ASSERT_TRUE(button_);
    }

    void TearDown() override {
        testing_support::clearMouse();
        testing_support::clearKeyboard();
    }

    bool highlighted() const {
        const bool active = button_->getGraphic(1)->isVisible();
        const bool inactive = button_->getGraphic(0)->isVisible();
        // Exactly one of the two pictures shows at any time.
        EXPECT_NE(active, inactive);
        return active;
    }

    // A point well inside the button.
    vorn::Vector<int> inside() const {
        const vorn::Rect<double>& box = button_->getHitbox();
        return {static_cast<int>(200.0 + box.w / 2), static_cast<int>(400.0 + box.h / 2)};
    }

    vorn::observing_ptr<MainMenuWorld> menu_;
    vorn::observing_ptr<MainMenuPlay> button_;
};

TEST_F(MainMenuTest, ButtonStandsOverTheBackground) {
    const auto& entities = menu_->getEntities();
    ASSERT_NE(dynamic_cast<MainMenuBackground*>(entities[0].get()), nullptr);
    EXPECT_EQ(entities[0]->getPos(), vorn::Vector<float>(0.0f, 0.0f));
    EXPECT_EQ(button_->getPos(), vorn::Vector<float>(200.0f, 400.0f));
    EXPECT_EQ(entities[0]->getLayer(), 0);
    EXPECT_EQ(button_->getLayer(), 0);

    // The idle picture gives the button its hit box.
    const vorn::Vector<float> idle = button_->getGraphic(0)->getSize();
    EXPECT_GT(idle.x, 0.0f);
    EXPECT_EQ(button_->getHitbox(), vorn::Rect<double>(0.0, 0.0, idle.x, idle.y));
    EXPECT_FALSE(highlighted());
    EXPECT_FALSE(button_->isHovered());
}

TEST_F(MainMenuTest, WindowIsClearedToWhite) {
    step();
    const sf::Image cleared = testing_support::captureWindow();
    EXPECT_EQ(cleared.getPixel(0, 0), sf::Color::White);
    EXPECT_EQ(cleared.getPixel(799, 599), sf::Color::White);
}

TEST_F(MainMenuTest, TitleMusicLoopsAtVolume25) {
    EXPECT_EQ(titleMusic().getStatus(), sf::SoundSource::Playing);
    EXPECT_TRUE(titleMusic().getLoop());
    EXPECT_FLOAT_EQ(titleMusic().getVolume(), 25.0f);
}

TEST_F(MainMenuTest, ButtonLightsUpOnlyWhileThePointerIsStrictlyInside) {
    const int width = static_cast<int>(button_->getHitbox().w);
    const int height = static_cast<int>(button_->getHitbox().h);
    struct Row {
        int x;
        int y;
        bool lit;
    };
    const Row rows[] = {
        {200 + width / 2, 400 + height / 2, true},
        {10, 10, false},
        {200, 400 + height / 2, false},         // on the left edge
        {201, 400 + height / 2, true},          // just inside it
        {200 + width, 400 + height / 2, false}, // on the right edge
        {199 + width, 400 + height / 2, true},
        {200 + width / 2, 400, false}, // on the top edge
        {200 + width / 2, 401, true},
        {200 + width / 2, 400 + height, false}, // on the bottom edge
        {200 + width / 2, 399 + height, true},
        {799, 599, false},
    };
    for (const Row& row : rows) {
        pointAt(row.x, row.y);
        EXPECT_EQ(highlighted(), row.lit) << row.x << ", " << row.y;
        EXPECT_EQ(button_->isHovered(), row.lit) << row.x << ", " << row.y;
    }
}

TEST_F(MainMenuTest, PressAwayFromTheButtonDoesNothing) {
    step([] {
        vorn::Mouse::setPos(50, 50);
        vorn::Mouse::setButtonPressed(sf::Mouse::Left);
    });
    testing_support::runFrames(1);
    EXPECT_EQ(vorn::Game::world().get(), menu_.get());
    EXPECT_EQ(titleMusic().getStatus(), sf::SoundSource::Playing);
}

TEST_F(MainMenuTest, ButtonHeldWhileThePointerArrivesDoesNotStartTheGame) {
    step([] {
        vorn::Mouse::setPos(50, 50);
        vorn::Mouse::setButtonPressed(sf::Mouse::Left);
    });
    const vorn::Vector<int> target = inside();
    pointAt(target.x, target.y);
    EXPECT_TRUE(highlighted());
    EXPECT_TRUE(vorn::Mouse::isButtonDown(sf::Mouse::Left));
    testing_support::runFrames(1);
    EXPECT_EQ(vorn::Game::world().get(), menu_.get());
}

TEST_F(MainMenuTest, AnyMouseButtonOverThePlayButtonStartsTheGame) {
    for (const sf::Mouse::Button pressed : {sf::Mouse::Left, sf::Mouse::Right, sf::Mouse::Middle,
                                            sf::Mouse::XButton1, sf::Mouse::XButton2}) {
        if (pressed != sf::Mouse::Left) {
            testing_support::clearMouse();
            SetUp();
        }
        const vorn::Vector<int> target = inside();
        step([&] {
            vorn::Mouse::setPos(target.x, target.y);
            vorn::Mouse::setButtonPressed(pressed);
        });
        // The Universe was built in that frame: its music took over and its colour clears
        // the window, though the title world is still the current one.
        EXPECT_EQ(vorn::Game::world().get(), menu_.get()) << "button " << pressed;
        EXPECT_EQ(titleMusic().getStatus(), sf::SoundSource::Stopped) << "button " << pressed;
        EXPECT_EQ(gameMusic().getStatus(), sf::SoundSource::Playing) << "button " << pressed;
        EXPECT_EQ(testing_support::captureWindow().getPixel(400, 300), sf::Color(9, 21, 31, 255));

        // The next frame updates and draws the Universe.
        testing_support::runFrames(1);
        auto* const universe = dynamic_cast<Universe*>(vorn::Game::world().get());
        ASSERT_NE(universe, nullptr) << "button " << pressed;
        std::string hud;
        for (const auto& entity : universe->getEntities()) {
            if (const auto* display = dynamic_cast<const HudDialog*>(entity.get())) {
                hud = display->getText();
            }
        }
        EXPECT_EQ(hud.rfind("SHIELDS: ", 0), 0U) << hud;
    }
}

TEST_F(MainMenuTest, RealClickThroughTheGameLoopStartsTheGame) {
    // Real pointer and button events from the X server, handled by the real frame loop.
    const vorn::Vector<int> target = inside();
    testing_support::movePointer(target.x, target.y);
    testing_support::sendButton(1, true);
    // The events reach the window within a few frames; the Universe is pushed in the frame
    // after the one that saw the press.
    for (int frame = 0;
         frame < 120 && dynamic_cast<Universe*>(vorn::Game::world().get()) == nullptr; ++frame) {
        testing_support::runFrames(1);
    }
    // Released only now: a press and its release within one frame would cancel out.
    testing_support::sendButton(1, false);
    EXPECT_NE(dynamic_cast<Universe*>(vorn::Game::world().get()), nullptr);
    EXPECT_EQ(titleMusic().getStatus(), sf::SoundSource::Stopped);
    EXPECT_EQ(gameMusic().getStatus(), sf::SoundSource::Playing);
}

TEST_F(MainMenuTest, ClickWhosePressAndReleaseArriveInOneFrameStartsTheGame) {
    // A click quicker than a frame: the press and its release are both queued before the next
    // frame takes its events, so no press shows between that frame's state and the last one's.
    const vorn::Vector<int> target = inside();
    testing_support::movePointer(target.x, target.y);
    testing_support::sendButton(1, true);
    testing_support::sendButton(1, false);
    // The server has handled both once sendButton returns, but only the game's own read of its
    // connection shows whether both are there, and no other client can look: the pause lets them
    // arrive before the first frame reads. It can only make the test fail (a frame that took the
    // press alone), never pass when the click is lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    bool clickSeen = false;
    bool inOneFrame = false;
    for (int frame = 0;
         frame < 120 && dynamic_cast<Universe*>(vorn::Game::world().get()) == nullptr; ++frame) {
        testing_support::runFrames(1);
        if (!clickSeen && vorn::Mouse::pressCount(sf::Mouse::Left) > 0) {
            clickSeen = true;
            inOneFrame =
                vorn::Mouse::releaseCount(sf::Mouse::Left) > 0 && !vorn::Mouse::isButtonPressed();
        }
    }
    ASSERT_TRUE(clickSeen) << "the click never reached the window";
    ASSERT_TRUE(inOneFrame) << "the press and the release arrived in different frames";
    EXPECT_NE(dynamic_cast<Universe*>(vorn::Game::world().get()), nullptr);
}

} // namespace
