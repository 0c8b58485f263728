/*
 * Tells whether something placed may touch what a target's view shows, so that callers can skip
 * drawing it. viewArea() turns the view into an upright box, one cached Shown keeps that box
 * between calls, and both mayShow() overloads compare against it. Boxes around turned views and
 * turned pictures are larger than what they enclose, so a true answer does not prove that anything
 * is visible.
 */
#include <Vorn/Graphics/ShownArea.hpp>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <SFML/Graphics/View.hpp>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// The rectangle around what a target's view shows, turned views included, in the units that
// sprites are placed in, grown by a pixel each way. Worked out again only when the view or the
// target's size changed since the last draw (drawing is on the main thread only).
struct Shown {
    sf::Vector2f center;
    sf::Vector2f size;
    float rotation = 0.0f;
    sf::FloatRect viewport;
    sf::Vector2u targetSize;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    // False for a target without pixels: nothing can be told about it.
    bool known = false;
    bool computed = false;

    void update(const sf::RenderTarget& target) {
        const sf::View& view = target.getView();
        const sf::Vector2u pixels = target.getSize();
        // These are all the inputs viewArea() takes from the target, so a field left out here
        // would let a stale box survive a change. The target itself need not be compared: two
        // targets with equal views and sizes have the same box.
        if (computed && view.getCenter() == center && view.getSize() == size &&
            view.getRotation() == rotation && view.getViewport() == viewport &&
            pixels == targetSize) {
            return;
        }
        computed = true;
        center = view.getCenter();
        size = view.getSize();
        rotation = view.getRotation();
        viewport = view.getViewport();
        targetSize = pixels;

        const std::optional<ShownArea::Edges> edges = ShownArea::viewArea(target, 1.0);
        known = edges.has_value();
        if (!known) {
            // The edges keep their earlier values here, so callers must test known before using
            // them.
            return;
        }
        left = static_cast<float>(edges->left);
        top = static_cast<float>(edges->top);
        right = static_cast<float>(edges->right);
        bottom = static_cast<float>(edges->bottom);
    }
};

const Shown& shownOn(const sf::RenderTarget& target) {
    // One cache serves every target, so alternating between targets with different views works the
    // box out again on each switch.
    static Shown shown;
    shown.update(target);
    return shown;
}

// Whether `bounds` touch the area `shown`, which is known.
bool overlaps(const Shown& shown, const sf::FloatRect& bounds) {
    // Edges that merely touch count as overlapping, which also lets bounds of zero width or height
    // pass.
    return bounds.left <= shown.right && shown.left <= bounds.left + bounds.width &&
           bounds.top <= shown.bottom && shown.top <= bounds.top + bounds.height;
}

} // namespace

std::optional<ShownArea::Edges> ShownArea::viewArea(const sf::RenderTarget& target,
                                                    double marginPixels) {
    const sf::View& view = target.getView();
    const sf::FloatRect viewport = view.getViewport();
    const float pixelsWide = static_cast<float>(target.getSize().x) * viewport.width;
    const float pixelsHigh = static_cast<float>(target.getSize().y) * viewport.height;
    // Written as a negated test so that NaN is turned away along with zero; the divisions below
    // need both values positive.
    if (!(pixelsWide > 0.0f && pixelsHigh > 0.0f)) {
        return std::nullopt;
    }
    // The inverse view transform takes the square from -1 to 1 back to world units, and
    // transformRect() encloses the turned corners. A view of 800 by 600 turned by 90 degrees gives
    // a box about 600 wide and 800 high.
    const sf::FloatRect area =
        view.getInverseTransform().transformRect(sf::FloatRect(-1.0f, -1.0f, 2.0f, 2.0f));
    // Converts the margin from pixels to view units: a view 400 wide shown on 800 pixels makes one
    // pixel 0.5 units.
    const double marginX = marginPixels * static_cast<double>(view.getSize().x / pixelsWide);
    const double marginY = marginPixels * static_cast<double>(view.getSize().y / pixelsHigh);
    return Edges{area.left - marginX, area.top - marginY,
                 static_cast<double>(area.left + area.width) + marginX,
                 static_cast<double>(area.top + area.height) + marginY};
}

sf::FloatRect ShownArea::placedBounds(const Graphic::Placement& placement, Vector<float> size) {
    sf::Transformable placed;
    Graphic::apply(placement, placed);
    return placed.getTransform().transformRect(sf::FloatRect(0.0f, 0.0f, size.x, size.y));
}

bool ShownArea::mayShow(const sf::RenderTarget& target, const Graphic::Placement& placement,
                        Vector<float> size) {
    const Shown& shown = shownOn(target);
    if (!shown.known) {
        return true;
    }
    const Vector<float> origin = placement.origin;
    const Vector<float> scale = placement.scale;
    const Vector<float> pos = placement.pos;
    // A cheap test comes first: the distance from the origin to the farthest corner bounds the
    // picture at any rotation. Size (40, 20) with origin (10, 5) and scale 1 reaches 30 and 15, so
    // about 33.5 in all; at x = -40 its right limit is -6.5, left of a shown edge at -1. The
    // absolute scale keeps the reach positive for mirrored pictures.
    const float reachX =
        std::max(std::fabs(origin.x), std::fabs(size.x - origin.x)) * std::fabs(scale.x);
    const float reachY =
        std::max(std::fabs(origin.y), std::fabs(size.y - origin.y)) * std::fabs(scale.y);
    const float reach = std::sqrt(reachX * reachX + reachY * reachY);
    if (pos.x + reach < shown.left || pos.x - reach > shown.right || pos.y + reach < shown.top ||
        pos.y - reach > shown.bottom) {
        return false;
    }
    // What the circle could not rule out is decided by the box around the placed corners, which
    // costs a full transform.
    return overlaps(shown, placedBounds(placement, size));
}

bool ShownArea::mayShow(const sf::RenderTarget& target, const sf::FloatRect& bounds) {
    const Shown& shown = shownOn(target);
    return !shown.known || overlaps(shown, bounds);
}

} // namespace vorn
