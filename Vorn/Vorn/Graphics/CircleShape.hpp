#pragma once

#include <Vorn/Graphics/Shape.hpp>
#include <Vorn/System/Vector.hpp>

#include <SFML/Graphics/CircleShape.hpp>

#include <cstddef>

namespace vorn {

/// A filled circle with an outline (see Shape), drawn as a regular polygon of many sides. Its
/// origin (0, 0) is the top-left corner of the square around it: centreOrigin() puts it at the
/// middle.
class CircleShape : public Shape {
public:
    /// A white circle of `radius` without an outline, drawn with `pointCount` corners. A radius
    /// that is negative or not finite, or fewer than 3 points, throws std::invalid_argument
    /// naming the value.
    explicit CircleShape(float radius, std::size_t pointCount = 30);

    /// See CircleShape(); the origin stays where it was.
    void setRadius(float radius);
    /// See setRadius().
    float getRadius() const;
    /// See CircleShape().
    void setPointCount(std::size_t pointCount);
    /// See setPointCount().
    std::size_t getPointCount() const;
    /// The size of the square around the circle, without its outline: twice the radius each way.
    Vector<float> getSize() const override;

protected:
    sf::Shape& sfmlShape() override;
    const sf::Shape& sfmlShape() const override;

private:
    sf::CircleShape shape_;
};

} // namespace vorn
