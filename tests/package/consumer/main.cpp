// Uses the installed engine's headers, its library and SFML through it.
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/Timer.hpp>

#include <SFML/Graphics/Image.hpp>

#include <iostream>

int main() {
    vorn::Timer timer;
    timer.start();
    const vorn::Vector<int> size = vorn::Vector<int>(3, 4) + vorn::Vector<int>(1, 1);
    sf::Image image;
    image.create(static_cast<unsigned>(size.x), static_cast<unsigned>(size.y), sf::Color::Red);
    // The size is read back from the image, so it shows what the vector sum passed to create().
    // Nothing is checked here: the status is 0 whatever the values.
    std::cout << "image " << image.getSize().x << "x" << image.getSize().y << ", timer "
              << (timer.isStarted() ? "started" : "stopped") << '\n';
    return 0;
}
