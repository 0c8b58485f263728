/*
 * Runs the game: initialize opens the window once, and run then repeats frames until something
 * clears run_ or no world is left. A frame pushes the pending world if there is one, makes the top
 * of the stack current, applies input, runs the world's event effects, updates it, draws it and
 * finally pops it if asked. Requests such as setPendingWorld, popWorld and stop only set static
 * state that the loop reads at fixed points, so a world can make them from within its own update.
 */
#include <Vorn/System/Game.hpp>

#include <Vorn/Graphics/DrawState.hpp>
#include <Vorn/System/Controller.hpp>
#include <Vorn/System/DisplayCheck.hpp>
#include <Vorn/System/FrameClock.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Mouse.hpp>
#include <Vorn/System/StopSignal.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/WindowSize.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/System/Utf.hpp>
#include <SFML/Window/Event.hpp>

#include <iostream>
#include <iterator>
#include <locale>
#include <ostream>
#include <stdexcept>
#include <string>

namespace vorn {

// Built in this order and destroyed in reverse, all in this one file so that the order holds:
// at exit the pending world goes first, then the stack, then the window ("Closing Window"),
// and the log last ("Closing log file").
Logger Game::log("log.txt");
std::stringstream Game::keystream;
observing_ptr<World> Game::currentWorld_;
Game::WindowSlot Game::window_;
std::stack<std::unique_ptr<World>> Game::worlds_;
std::unique_ptr<World> Game::newWorld_;
int Game::fps = 60;
bool Game::initialized_ = false;
bool Game::run_ = false;
bool Game::popWorld_ = false;

// The graphics draw on the window held, told through their own layer's draw state.
Game::WindowSlot::~WindowSlot() { detail::DrawState::setTarget(nullptr); }

// Goes through operator->, so that both ways of reaching the window share the check for an empty
// slot.
Window& Game::WindowSlot::operator*() const { return *operator->(); }

Window* Game::WindowSlot::operator->() const {
    if (!window_) {
        throw std::logic_error("vorn::Game::window() was used before vorn::Game::initialize "
                               "opened the window: call initialize first, and go on only if it "
                               "returned true");
    }
    return window_.get();
}

// Assigning a null pointer leaves the slot empty and clears the draw target.
Game::WindowSlot& Game::WindowSlot::operator=(std::unique_ptr<Window> window) {
    window_ = std::move(window);
    detail::DrawState::setTarget(window_ ? &window_->SFMLWindow() : nullptr);
    return *this;
}

void Game::WindowSlot::reset() {
    // The target is cleared first, so the draw state never points at a window already destroyed.
    detail::DrawState::setTarget(nullptr);
    window_.reset();
}

bool Game::initialize(Vector<unsigned int> size, int frameRate) {
    // Later calls keep the first window and frame rate and ignore their arguments. A failed
    // display check leaves initialized_ false, so initialize can be tried again.
    if (initialized_) {
        return true;
    }
    detail::requireWindowSize("vorn::Game::initialize", size);
    if (!DisplayCheck::reachable()) {
        const std::string message = "A graphical display is needed, but none could be opened (" +
                                    DisplayCheck::tried() + ")";
        std::cerr << message << std::endl;
        log << message << std::endl;
        return false;
    }
    initialized_ = true;
    StopSignal::install();
    window_ = std::make_unique<Window>(size, "");
    Controllers::initialize();
    fps = frameRate;
    return true;
}

void Game::run() {
    // A call made from within a running loop returns at once instead of nesting a second loop.
    if (run_) {
        return;
    }
    // Without an open window nothing waits between frames, and the loop would spin unseen.
    const bool worldToRun = newWorld_ || !worlds_.empty();
    // With no world to run, a missing window is no error: the loop logs that there is no world and
    // ends.
    if (worldToRun && !(window_ && window_->SFMLWindow().isOpen())) {
        throw std::logic_error(
            window_ ? "vorn::Game::run needs an open window, and the one vorn::Game::window() "
                      "holds did not open (another window was open when it was made)"
                    : "vorn::Game::run needs the window that vorn::Game::initialize opens: call "
                      "initialize first, and run only if it returned true");
    }
    run_ = true;
    log << "Entering game loop" << std::endl;
    FrameClock::startRun();
    while (run_) {
        FrameClock::frameStarts();
        // Only a popWorld() made during this frame counts; an earlier request is dropped here.
        popWorld_ = false;
        if (newWorld_) {
            log << "Adding game world to stack" << std::endl;
            // The push waits for the start of a frame, so the world that asked for it has finished
            // its update and draw.
            worlds_.push(std::move(newWorld_));
            worlds_.top()->onAdded();
        } else if (worlds_.empty()) {
            log << "No game world" << std::endl;
            run_ = false;
            break;
        }
        // Read again each frame, since a push or pop may have changed the top of the stack.
        currentWorld_ = observing_ptr<World>(worlds_.top());
        handleEvents();
        currentWorld_->update();
        draw();
        // The pop destroys the world, so it comes after its last use in the frame. Calling
        // popWorld and setPendingWorld in one frame replaces the top: a stack of menu and level
        // becomes menu and the new world.
        if (popWorld_) {
            worlds_.pop();
        }
    }
    log << "Exiting game loop" << std::endl;
    // Clears the measured time, so frameTime() is zero between runs.
    FrameClock::startRun();
}

// Only one world can wait: a second call before the next frame destroys the first one's world.
void Game::setPendingWorld(std::unique_ptr<World> world) { newWorld_ = std::move(world); }

void Game::popWorld() { popWorld_ = true; }

void Game::stop() { run_ = false; }

observing_ptr<World> Game::world() { return currentWorld_; }

Game::WindowSlot& Game::window() { return window_; }

std::chrono::nanoseconds Game::frameTime() { return FrameClock::last(); }

// A frame of 16 ms gives 0.016.
float Game::frameSeconds() { return std::chrono::duration<float>(frameTime()).count(); }

void Game::handleEvents() {
    // The resets come before polling, so that what the events set stays readable for the rest of
    // the frame.
    Keyboard::reset();
    Mouse::reset();
    Controllers::reset();

    sf::Event event;
    // The slot is tested before every poll, because its operator-> throws when it holds no window.
    while (window_ && window_->pollEvent(event)) {
        switch (event.type) {
        case sf::Event::Closed:
            // Clearing run_ doesn't cut the frame short: effects, update and draw still run once
            // before the loop ends.
            run_ = false;
            break;
        case sf::Event::LostFocus:
            // Key releases from now on go to the window that took the focus. A mouse button's
            // release still comes here (the pointer stays grabbed), and finds the button up.
            Keyboard::releaseAll();
            Mouse::releaseAll();
            break;
        case sf::Event::GainedFocus:
            // Redraws at once, in addition to the frame's own draw. This relies on run() having
            // set currentWorld_ before handling events.
            draw();
            break;
        case sf::Event::TextEntered:
            // A code point the locale can't represent becomes a zero byte.
            sf::Utf<32>::encodeAnsi(event.text.unicode, std::ostreambuf_iterator<char>(keystream),
                                    0, std::locale());
            break;
        case sf::Event::KeyPressed:
            Keyboard::setKeyPressed(event.key.code);
            break;
        case sf::Event::KeyReleased:
            // Alt+F4 ends the game on the release; that release never reaches the keyboard state.
            if (event.key.code == sf::Keyboard::F4 && event.key.alt) {
                run_ = false;
            } else {
                Keyboard::setKeyReleased(event.key.code);
            }
            break;
        case sf::Event::MouseWheelMoved:
            Mouse::setWheelDelta(event.mouseWheel.delta);
            break;
        case sf::Event::MouseButtonPressed:
            Mouse::setButtonPressed(event.mouseButton.button);
            break;
        case sf::Event::MouseButtonReleased:
            Mouse::setButtonReleased(event.mouseButton.button);
            break;
        case sf::Event::MouseMoved:
            Mouse::setPos(event.mouseMove.x, event.mouseMove.y);
            break;
        case sf::Event::MouseEntered:
            Mouse::setEntered();
            break;
        case sf::Event::MouseLeft:
            Mouse::setLeft();
            break;
        case sf::Event::JoystickButtonPressed:
            Controllers::setButton(event.joystickButton.joystickId, event.joystickButton.button,
                                   true);
            break;
        case sf::Event::JoystickButtonReleased:
            Controllers::setButton(event.joystickButton.joystickId, event.joystickButton.button,
                                   false);
            break;
        case sf::Event::JoystickMoved:
            Controllers::setAxis(event.joystickMove.joystickId, event.joystickMove.axis,
                                 static_cast<double>(event.joystickMove.position));
            break;
        case sf::Event::JoystickConnected:
            Controllers::setStatus(event.joystickConnect.joystickId, true);
            break;
        case sf::Event::JoystickDisconnected:
            Controllers::setStatus(event.joystickConnect.joystickId, false);
            break;
        default:
            break;
        }
    }
    // Zero means that no signal is waiting. The signal is acted on here, in the loop, so the game
    // stops through the same run_ flag as a closed window.
    if (const int signal = StopSignal::take()) {
        log << "Stopping on " << StopSignal::name(signal) << std::endl;
        run_ = false;
    }

    // Comes after the whole event queue is read, so conditions see all of the frame's input and
    // the update that follows sees what the effects did.
    currentWorld_->eventHandler.propagate();
}

void Game::draw() {
    currentWorld_->draw();
    if (window_) {
        window_->flipDisplay();
    }
}

} // namespace vorn
