#pragma once

#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/Logger.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <chrono>
#include <memory>
#include <sstream>
#include <stack>
#include <utility>

/// The engine: its game loop, window, worlds, entities, input, graphics, sound and utilities.
namespace vorn {

class Window;
class World;

/// The engine's facade, never instantiated: it owns the window, the log and the stack of worlds,
/// and runs the frame loop on the main thread. Only the top world is fed events, updated and
/// drawn; worlds are pushed and popped only between frames.
class Game {
public:
    Game() = delete;

    /// The facade's hold on the window, reached through window(): an owning pointer, null
    /// before initialize(), that throws std::logic_error when it is followed while null.
    class WindowSlot {
    public:
        constexpr WindowSlot() noexcept = default;
        WindowSlot(const WindowSlot&) = delete;
        WindowSlot& operator=(const WindowSlot&) = delete;
        ~WindowSlot();

        /// Whether there is a window.
        explicit operator bool() const { return window_ != nullptr; }
        /// The window, or null.
        Window* get() const { return window_.get(); }
        /// The window; throws std::logic_error when there is none.
        Window& operator*() const;
        /// The window; throws std::logic_error when there is none.
        Window* operator->() const;
        /// Takes `window` in place of the one held, which is destroyed first.
        WindowSlot& operator=(std::unique_ptr<Window> window);
        /// Destroys the window held, if any.
        void reset();

    private:
        std::unique_ptr<Window> window_;
    };

    /// Opens the window (with an empty caption), fills the controller list and catches the stop
    /// signals (SIGTERM, SIGINT and SIGHUP end the loop as the close button does); later calls do
    /// nothing. The window keeps its own frame-rate
    /// limit; fps is only recorded. Without a reachable display nothing is opened: the reason is
    /// written to the standard error and the log, the result is false, and a later call tries
    /// again. Throws std::invalid_argument, opening nothing, unless each side of `size` is from
    /// 1 to 65535 pixels.
    static bool initialize(Vector<unsigned int> size, int fps);
    /// Runs frames until stop(), the window's close button, Alt+F4, a stop signal, or an empty
    /// stack with nothing pending. Returns at once when called while the loop runs. The window
    /// paces the frames: with a world to run and no open window (initialize() not called, or
    /// failed), throws std::logic_error instead of running.
    static void run();
    /// The world is pushed at the start of the next frame; a world already pending is destroyed.
    template <typename T, typename... Args>
    static observing_ptr<T> makeWorld(Args&&... args);
    /// The top world is popped, and destroyed, at the end of the current frame.
    static void popWorld();
    /// The current frame still runs to its end.
    static void stop();
    /// The current world: the top of the stack; null while the stack is empty.
    static observing_ptr<World> world();
    /// Null before initialize(); following it then throws std::logic_error.
    static WindowSlot& window();
    /// @{
    /// How long the last frame took: the time from the start of the frame before this one to
    /// the start of this one, waiting for the display and any pause included, on the engine's
    /// Clock. Zero in the first frame of a run and outside run(). For movement that keeps its
    /// speed whatever the frame rate:
    /// @code
    /// setPos(getPos() + velocity * vorn::Game::frameSeconds()); // velocity in units a second
    /// @endcode
    static std::chrono::nanoseconds frameTime();
    /// frameTime() in seconds.
    static float frameSeconds();
    /// @}

    /// One frame's input step: resets the input state, applies every pending window event (a
    /// focus loss releases every key and mouse button held), ends the loop after this frame if a
    /// stop signal came, and runs the current world's event handler.
    static void handleEvents();
    /// Draws the current world, then shows the frame and clears the window.
    static void draw();

    /// The statics are built log first and popWorld_ last, and destroyed in reverse: the
    /// pending world, the stack, the window, and the log last of all.
    static Logger log;
    /// Every character typed since the start, in arrival order.
    static std::stringstream keystream;
    /// The frame rate given to initialize().
    static int fps;

private:
    static void setPendingWorld(std::unique_ptr<World> world);

    static observing_ptr<World> currentWorld_;
    static WindowSlot window_;
    static std::stack<std::unique_ptr<World>> worlds_;
    static std::unique_ptr<World> newWorld_;
    static bool initialized_;
    static bool run_;
    static bool popWorld_;
};

template <typename T, typename... Args>
observing_ptr<T> Game::makeWorld(Args&&... args) {
    auto world = std::make_unique<T>(std::forward<Args>(args)...);
    const observing_ptr<T> observer(world);
    setPendingWorld(std::move(world));
    return observer;
}

} // namespace vorn
