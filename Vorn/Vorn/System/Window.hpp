#pragma once

#include <Vorn/System/Vector.hpp>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include <string>

namespace vorn {

/// The one operating-system window of the program: an SFML render window with its caption, its
/// size and the colour it is cleared to after each frame. Only one may be open at a time; a
/// window made while another is open stays closed and inert.
class Window {
public:
    /// Opens a window of `size` pixels titled `caption`, unless another is open. Throws
    /// std::invalid_argument unless each side is from 1 to 65535 pixels.
    Window(Vector<unsigned int> size, std::string caption);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    /// The size last given, not read back from the system.
    virtual Vector<unsigned int> getSize() const;
    /// The caption last given.
    virtual std::string getCaption() const;
    /// Shows the frame (paced by the frame-rate limit and vertical synchronisation), then clears
    /// the window to the background colour for the next frame.
    virtual void flipDisplay();
    /// The SFML window, for drawing to it directly.
    virtual sf::RenderWindow& SFMLWindow();
    /// Resizes the window to `size` pixels; throws std::invalid_argument, changing nothing,
    /// unless each side is from 1 to 65535 pixels.
    virtual void setSize(Vector<unsigned int> size);
    /// Ignored by a window that did not open.
    virtual void setCaption(std::string caption);
    /// The colour the window is cleared to after each frame (black by default).
    virtual void setBackgroundColor(sf::Color color);
    /// Each channel a fraction in [0, 1].
    virtual void setBackgroundColor(float r, float g, float b, float a);
    /// Ignored: the window keeps the system's default icon.
    virtual void setIcon(std::string path);
    /// Tells the desktop whose window this is: the program's name and class
    /// (WM_CLASS), its process, and the icon in the picture file at `iconPath` (_NET_WM_ICON), so
    /// that a task bar shows it and matches the window with the menu entry whose StartupWMClass is
    /// `className`. A picture that cannot be loaded leaves the desktop's own icon, and the reason
    /// on the standard error stream. Ignored by a window that did not open.
    void setIdentity(const std::string& name, const std::string& className,
                     const std::string& iconPath);

    /// Where a window of `window` pixels opens on a screen of `screen` pixels: centred both ways,
    /// but never with its top-left corner off the screen, so that its title bar can be reached.
    static Vector<int> centredOn(Vector<unsigned int> screen, Vector<unsigned int> window);

    /// The next pending event of the window, as sf::Window::pollEvent gives it; false when none
    /// is left. The game loop calls it.
    bool pollEvent(sf::Event& event);

private:
    static bool windowExists_;

    sf::RenderWindow renderWindow_;
    std::string caption_;
    Vector<unsigned int> size_;
    bool created_ = false;
    sf::Color backgroundColor_{0, 0, 0, 255};
};

} // namespace vorn
