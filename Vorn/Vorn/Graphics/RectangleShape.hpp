#pragma once

#include <Vorn/Graphics/Shape.hpp>
#include <Vorn/System/Vector.hpp>

#include <SFML/Graphics/RectangleShape.hpp>

namespace vorn {

/// A filled rectangle with an outline (see Shape), its top-left corner at its origin (0, 0)
/// unless moved. Its size is its hit box's when it is its entity's first graphic.
class RectangleShape : public Shape {
public:
    /// A white rectangle of `size` without an outline; a size that is negative or not finite on
    /// either axis throws std::invalid_argument naming it.
    explicit RectangleShape(Vector<float> size);

    /// See RectangleShape(); the origin stays where it was.
    void setSize(Vector<float> size);
    /// The size of the rectangle, without its outline; drawing leaves it alone.
    Vector<float> getSize() const override;

protected:
    sf::Shape& sfmlShape() override;
    const sf::Shape& sfmlShape() const override;

private:
    sf::RectangleShape shape_;
};

} // namespace vorn
