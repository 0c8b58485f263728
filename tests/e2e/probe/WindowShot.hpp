#pragma once

// A screenshot of one X window as the X server holds it, taken in this
// process: the scripts poll the game window many times a run, and a shot here
// costs a fraction of starting ImageMagick's import for each.

#include <SFML/Graphics/Image.hpp>

namespace e2e {

class WindowShot {
public:
    // Throws std::runtime_error when the window does not exist or is not
    // viewable, or its pixels are not in a true-colour layout.
    static sf::Image take(unsigned long window);
};

} // namespace e2e
