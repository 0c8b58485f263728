#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Transform.hpp>

#include <SFML/Graphics/Color.hpp>

namespace sf {
class Shape;
}

namespace vorn {

class Camera;

/// Base of the plain geometric graphics, RectangleShape and CircleShape: a filled area with an
/// outline, drawn without a picture. Like every graphic it has its own transform in its
/// owner's frame and is drawn through the owner's transform and the camera; the origin is
/// measured from the top-left corner of the area, without the outline. While culling is on
/// (Image::setCulling), a shape whose outline too lies wholly outside the window is not handed
/// to SFML.
///
/// @code
/// auto box = entity->makeGraphic<vorn::RectangleShape>(vorn::Vector<float>(40.0f, 20.0f));
/// box->setFillColor(sf::Color(250, 200, 40));
/// box->setOutlineColor(sf::Color::White);
/// box->setOutlineThickness(2.0f);
/// @endcode
class Shape : public Graphic {
public:
    ~Shape() override = default;

    /// The colour inside the outline; white by default.
    void setFillColor(sf::Color colour);
    /// See setFillColor().
    sf::Color getFillColor() const;
    /// The colour of the outline; white by default.
    void setOutlineColor(sf::Color colour);
    /// See setOutlineColor().
    sf::Color getOutlineColor() const;
    /// How wide the outline is, in the shape's own units: outwards from the edge of the area for
    /// a positive thickness, inwards for a negative one; 0 (the default) draws none. A thickness
    /// that is not finite throws std::invalid_argument naming it.
    void setOutlineThickness(float thickness);
    /// See setOutlineThickness().
    float getOutlineThickness() const;

    /// Places the shape as every graphic is placed, then draws it on the game window unless it
    /// lies wholly outside what the window shows (and culling is on).
    void draw(const Transform& parent, const Camera& camera) override;

protected:
    /// @{
    /// For the derived classes only, which keep the SFML shape. A copy takes the transform and
    /// the settings and belongs to no entity, as a copy of any graphic does.
    Shape() = default;
    Shape(const Shape&) = default;
    Shape& operator=(const Shape&) = default;
    /// @}

    /// @{
    /// The SFML shape that the derived class keeps and sizes.
    virtual sf::Shape& sfmlShape() = 0;
    virtual const sf::Shape& sfmlShape() const = 0;
    /// @}
};

} // namespace vorn
