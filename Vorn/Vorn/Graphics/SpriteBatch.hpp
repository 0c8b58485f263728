#pragma once

#include <SFML/Graphics/Vertex.hpp>

#include <vector>

namespace sf {
class RenderTarget;
class Sprite;
class Texture;
} // namespace sf

namespace vorn {

/// Gathers consecutive image draws that share a texture into one vertex array and one SFML draw
/// call, while a world draws its entities. The quads keep their drawing order and get exactly the
/// corner positions that SFML itself would have computed for each sprite, so nothing on the
/// screen changes; only the number of draw calls does. Anything drawn to the window by other
/// means while a world draws must flush the batch first: the entities do so before every graphic
/// that does not draw through the batch (Graphic::drawsThroughSpriteBatch).
class SpriteBatch {
public:
    SpriteBatch() = delete;

    /// While one lives (a world's draw), images are gathered; the last one to go draws what was
    /// gathered.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    /// Takes the sprite into the batch and returns true; returns false, leaving the drawing to
    /// the caller, when no scope is open, batching is off or the sprite has no texture.
    static bool add(sf::RenderTarget& target, const sf::Sprite& sprite);
    /// Draws what was gathered, in order, with one call.
    static void flush();

    /// On by default; switched off, every image is drawn on its own, as SFML would.
    static void setEnabled(bool enabled);
    /// See setEnabled().
    static bool isEnabled();

private:
    static int scopes_;
    static bool enabled_;
    static sf::RenderTarget* target_;
    static const sf::Texture* texture_;
    // Kept between frames, so that a scene that does not change allocates nothing here.
    static std::vector<sf::Vertex> vertices_;
};

} // namespace vorn
