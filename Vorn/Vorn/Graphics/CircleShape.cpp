/*
 * Wraps an SFML circle so that a bad radius or point count throws before it reaches the shape,
 * leaving a failed setter's old value in place.
 */
#include <Vorn/Graphics/CircleShape.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorn {

namespace {

float checkedRadius(float radius) {
    // NaN compares false with everything, so the sign test alone would let it through; a radius of
    // 0 passes.
    if (!std::isfinite(radius) || radius < 0.0f) {
        throw std::invalid_argument("CircleShape: radius " + std::to_string(radius) +
                                    " must be finite and not negative");
    }
    return radius;
}

std::size_t checkedPointCount(std::size_t pointCount) {
    if (pointCount < 3) {
        throw std::invalid_argument("CircleShape: " + std::to_string(pointCount) +
                                    " points make no polygon; at least 3 are needed");
    }
    return pointCount;
}

} // namespace

// If both arguments are bad, which one is reported is unspecified.
CircleShape::CircleShape(float radius, std::size_t pointCount)
    : shape_(checkedRadius(radius), checkedPointCount(pointCount)) {}

void CircleShape::setRadius(float radius) { shape_.setRadius(checkedRadius(radius)); }

float CircleShape::getRadius() const { return shape_.getRadius(); }

void CircleShape::setPointCount(std::size_t pointCount) {
    shape_.setPointCount(checkedPointCount(pointCount));
}

std::size_t CircleShape::getPointCount() const { return shape_.getPointCount(); }

Vector<float> CircleShape::getSize() const {
    // Measures the full circle, not the polygon, outline or scale: radius 2.5 gives 5 by 5 even
    // with 3 points.
    const float diameter = 2.0f * shape_.getRadius();
    return {diameter, diameter};
}

sf::Shape& CircleShape::sfmlShape() { return shape_; }

const sf::Shape& CircleShape::sfmlShape() const { return shape_; }

} // namespace vorn
