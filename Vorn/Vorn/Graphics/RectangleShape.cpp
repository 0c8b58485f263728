/*
 * Wraps an sf::RectangleShape for the base class, which colours, places and draws it through the
 * two sfmlShape() overrides. Both ways of giving a size pass through checkedSize() before SFML
 * sees it, so a rejected setSize() leaves the old size in place.
 */
#include <Vorn/Graphics/RectangleShape.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorn {

namespace {

sf::Vector2f checkedSize(Vector<float> size) {
    // NaN would slip past both comparisons with zero, hence the finite tests; a size of zero is
    // accepted.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0.0f || size.y < 0.0f) {
        throw std::invalid_argument("RectangleShape: size (" + std::to_string(size.x) + ", " +
                                    std::to_string(size.y) +
                                    ") must be finite and not negative on both axes");
    }
    return {size.x, size.y};
}

} // namespace

RectangleShape::RectangleShape(Vector<float> size) : shape_(checkedSize(size)) {}

void RectangleShape::setSize(Vector<float> size) { shape_.setSize(checkedSize(size)); }

Vector<float> RectangleShape::getSize() const {
    const sf::Vector2f size = shape_.getSize();
    return {size.x, size.y};
}

sf::Shape& RectangleShape::sfmlShape() { return shape_; }

const sf::Shape& RectangleShape::sfmlShape() const { return shape_; }

} // namespace vorn
