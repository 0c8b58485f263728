#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Transform.hpp>
#include <Vorn/System/Vector.hpp>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

#include <cstdint>
#include <string>

namespace vorn {

class Camera;

/// A graphic that draws a line of text in a font at a character size. The font
/// is not owned and must outlive the text (fonts from the resource cache live
/// until the program exits).
class Text : public Graphic {
public:
    /// Each byte of `text` is read as a character of the global locale.
    Text(const sf::Font& font, std::uint32_t characterSize, std::string text);

    /// Shows `text` instead, read as the constructor reads it.
    void setText(std::string text);
    /// The text shown.
    std::string getText() const;
    /// Fills the characters with `colour` (white by default).
    virtual void setColor(const sf::Color& colour);
    /// The colour of the characters.
    sf::Color getColor() const;

    /// The laid-out string's size before any transform; drawing leaves it alone.
    Vector<float> getSize() const override;
    void draw(const Transform& parent, const Camera& camera) override;

private:
    sf::Text text_;
};

} // namespace vorn
