/*
 * Opens and drives an SFML render window, using a static flag shared by all objects to let one be
 * open at a time. The constructor either claims that flag and sets `created_`, or returns early
 * and leaves the object inert. Changing the caption or identity and releasing the flag on
 * destruction depend on both flags. Drawing goes through SFMLWindow, and flipDisplay then ends the
 * frame, so a new background colour shows from the next clear.
 */
#include <Vorn/System/Window.hpp>

#include <Vorn/Graphics/PictureFile.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/WindowIdentity.hpp>
#include <Vorn/System/WindowSize.hpp>

#include <SFML/Graphics/Image.hpp>

#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/WindowStyle.hpp>

#include <algorithm>
#include <cstdint>
#include <locale>
#include <ostream>
#include <utility>

namespace vorn {

bool Window::windowExists_ = false;

Window::Window(Vector<unsigned int> size, std::string caption)
    : caption_(std::move(caption)), size_(size) {
    // Checked before the shared flag is read or set, so a throw here leaves the claim of a window
    // already open untouched.
    detail::requireWindowSize("vorn::Window", size_);
    if (windowExists_) {
        Game::log << "Window already exists" << std::endl;
        return;
    }
    Game::log << "Opening Window" << std::endl;

    sf::ContextSettings settings;
    settings.depthBits = 0;
    settings.stencilBits = 0;
    settings.antialiasingLevel = 4;
    settings.majorVersion = 2;
    settings.minorVersion = 0;
    renderWindow_.create(
        sf::VideoMode(size_.x, size_.y, sf::VideoMode::getDesktopMode().bitsPerPixel),
        sf::String(caption_, std::locale()), sf::Style::Titlebar | sf::Style::Close, settings);
    // SFML centres a new window by the screen's width alone, which puts it partly below a wide
    // screen's bottom edge.
    const sf::VideoMode screen = sf::VideoMode::getDesktopMode();
    const Vector<int> corner = centredOn({screen.width, screen.height}, size_);
    renderWindow_.setPosition({corner.x, corner.y});
    renderWindow_.setFramerateLimit(60);
    renderWindow_.setVerticalSyncEnabled(true);
    setBackgroundColor(0, 0, 0, 1);

    created_ = true;
    windowExists_ = true;
}

Window::~Window() {
    // Without `created_`, destroying an inert second window would release the claim of the one
    // that is still open.
    if (windowExists_ && created_) {
        Game::log << "Closing Window" << std::endl;
        windowExists_ = false;
    }
}

Vector<unsigned int> Window::getSize() const { return size_; }

std::string Window::getCaption() const { return caption_; }

void Window::flipDisplay() {
    renderWindow_.display();
    renderWindow_.clear(backgroundColor_);
}

sf::RenderWindow& Window::SFMLWindow() { return renderWindow_; }

void Window::setSize(Vector<unsigned int> size) {
    detail::requireWindowSize("vorn::Window::setSize", size);
    renderWindow_.setSize({size.x, size.y});
    size_ = size;
}

void Window::setCaption(std::string caption) {
    if (windowExists_ && created_) {
        caption_ = std::move(caption);
        // Reads the member, because the parameter has just been moved from.
        renderWindow_.setTitle(sf::String(caption_, std::locale()));
    }
}

void Window::setBackgroundColor(sf::Color color) { backgroundColor_ = color; }

void Window::setBackgroundColor(float r, float g, float b, float a) {
    // Out-of-range fractions keep the low 8 bits of the truncated product.
    const auto channel = [](float fraction) {
        // Going through a wide integer matters, since converting an out-of-range float straight to
        // 8 bits is undefined. So 0.5 gives 127, while 1.5 gives 382, which wraps to 126.
        return static_cast<sf::Uint8>(static_cast<long long>(fraction * 255.0f));
    };
    backgroundColor_ = sf::Color(channel(r), channel(g), channel(b), channel(a));
}

void Window::setIcon(std::string) {}

void Window::setIdentity(const std::string& name, const std::string& className,
                         const std::string& iconPath) {
    if (!(windowExists_ && created_)) {
        return;
    }
    WindowIdentity::set(renderWindow_.getSystemHandle(), name, className);
    // The pixels are needed only until SFML has handed them to the display.
    sf::Image icon;
    if (PictureFile::load(iconPath, icon)) {
        renderWindow_.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
    }
}

Vector<int> Window::centredOn(Vector<unsigned int> screen, Vector<unsigned int> window) {
    const auto corner = [](unsigned int room, unsigned int size) {
        // Signed 64-bit arithmetic lets the difference go negative instead of wrapping. A side of
        // 800 on a screen of 1920 starts at 560; on a screen of 600 it gives -100, raised to 0.
        const std::int64_t left = (static_cast<std::int64_t>(room) - size) / 2;
        return static_cast<int>(std::max<std::int64_t>(left, 0));
    };
    return {corner(screen.x, window.x), corner(screen.y, window.y)};
}

bool Window::pollEvent(sf::Event& event) { return renderWindow_.pollEvent(event); }

} // namespace vorn
