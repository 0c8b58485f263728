#pragma once

// Whether something placed on a render target may light a pixel of what the target's view
// shows: the test by which the graphics leave out of a draw what lies wholly outside the
// window, while culling is on (Image::setCulling). Both tests keep a pixel's margin, so that a
// rounding difference between them and the rasteriser's own arithmetic can never lose a pixel
// that would have been drawn.

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Vector.hpp>

#include <SFML/Graphics/Rect.hpp>

#include <optional>

namespace sf {
class RenderTarget;
} // namespace sf

namespace vorn {

class ShownArea {
public:
    ShownArea() = delete;

    // The edges of the rectangle around what a view shows, turned views included.
    struct Edges {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    // What the target's view shows, in the units things are placed in, grown by `marginPixels`
    // of the target's pixels each way; nothing for a target without pixels, of which nothing
    // can be told.
    static std::optional<Edges> viewArea(const sf::RenderTarget& target, double marginPixels);

    // The box around a rectangle of `size` at the origin, as `placement` places it: what an
    // image of that clip covers.
    static sf::FloatRect placedBounds(const Graphic::Placement& placement, Vector<float> size);
    // Whether a rectangle of `size`, as `placement` places it, may light a pixel of what the
    // target's view shows: first the cheap test, false when it lies far outside whichever way it
    // is turned (no point of it lies farther from its position than its farthest corner from its
    // origin, scaled), then, near the view, the exact test on placedBounds(). Nothing is built
    // for what the cheap test leaves out. True for a target without pixels, of which nothing can
    // be told.
    static bool mayShow(const sf::RenderTarget& target, const Graphic::Placement& placement,
                        Vector<float> size);
    // The exact test alone, for something near the view: false when `bounds`, the box around it
    // as it will be drawn, lies outside what the target's view shows. True for a target without
    // pixels.
    static bool mayShow(const sf::RenderTarget& target, const sf::FloatRect& bounds);
};

} // namespace vorn
