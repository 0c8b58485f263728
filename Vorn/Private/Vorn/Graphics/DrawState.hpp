// What the graphics draw with, told them by the layers above, so that a graphic asks its own
// layer rather than the game's or the world's statics: the window they draw on (the game's,
// set as its window slot changes), the number of the world draw under way (counted by the
// worlds), and, for a graphic whose owner the last draw of its world left out of view, the camera
// that draw showed (a query the worlds lend).
#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>

namespace vorn {
class Camera;
class Entity;
} // namespace vorn

namespace vorn::detail {

class DrawState {
public:
    DrawState() = delete;

    using LeftOutQuery = const Camera* (*)(const Entity& owner, std::uint64_t placedAt);

    /// The window graphics draw on; null while the game has none.
    static sf::RenderWindow* target();
    static void setTarget(sf::RenderWindow* target);

    /// The number of the world draw under way, or of the last one: 0 before the first.
    static std::uint64_t drawNumber();
    /// Begins a world draw and returns its number.
    static std::uint64_t beginDraw();

    /// The camera of the last draw of `owner`'s world, if that draw left `owner` out of view
    /// after `placedAt` (a drawNumber()); null otherwise, and while no query is lent.
    static const Camera* cameraLeavingOut(const Entity& owner, std::uint64_t placedAt);
    static void lendLeftOutQuery(LeftOutQuery query);
};

} // namespace vorn::detail
