#include <Vorn/System/Camera.hpp>

#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

namespace vorn {

Camera::Camera() : Transformable({0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}) {
    if (const auto& window = Game::window()) {
        // Halved in whole pixels, so an odd-sized window pivots on the pixel left of centre.
        const Vector<unsigned int> half = window->getSize() / 2u;
        setOrigin(Vector<float>(half));
    }
}

} // namespace vorn
