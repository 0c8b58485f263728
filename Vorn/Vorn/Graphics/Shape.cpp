/*
 * Forwards colours and outline to the SFML shape that the derived class supplies, and draws that
 * same shape. No setting is stored here, so the getters read back what SFML holds.
 */
#include <Vorn/Graphics/Shape.hpp>

#include <Vorn/Graphics/DrawState.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Graphics/ShownArea.hpp>
#include <Vorn/System/Camera.hpp>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Shape.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorn {

void Shape::setFillColor(sf::Color colour) { sfmlShape().setFillColor(colour); }

sf::Color Shape::getFillColor() const { return sfmlShape().getFillColor(); }

void Shape::setOutlineColor(sf::Color colour) { sfmlShape().setOutlineColor(colour); }

sf::Color Shape::getOutlineColor() const { return sfmlShape().getOutlineColor(); }

void Shape::setOutlineThickness(float thickness) {
    // Tested before forwarding, so a rejected thickness leaves the old outline; negative values
    // pass.
    if (!std::isfinite(thickness)) {
        throw std::invalid_argument("setOutlineThickness: thickness " + std::to_string(thickness) +
                                    " is not a finite number");
    }
    sfmlShape().setOutlineThickness(thickness);
}

float Shape::getOutlineThickness() const { return sfmlShape().getOutlineThickness(); }

void Shape::draw(const Transform& parent, const Camera& camera) {
    sf::Shape& shown = sfmlShape();
    // Must come before the culling test, whose global bounds depend on the placement just written
    // into the shape. It also runs when there is no target, so the shape is placed even if nothing
    // is drawn.
    transform(this, parent.pos, parent.rotation, camera, shown);
    sf::RenderWindow* target = detail::DrawState::target();
    if (!target) {
        return;
    }
    // The same test as the images', on the box around the shape with its outline.
    if (Image::isCulling() && !ShownArea::mayShow(*target, shown.getGlobalBounds())) {
        return;
    }
    target->draw(shown);
}

} // namespace vorn
