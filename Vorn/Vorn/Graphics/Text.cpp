/*
 * Shows a string through SFML's text: the setters convert what they are given into text_'s string,
 * the getters convert it back, and draw() has the Graphic base place text_ before it goes to the
 * current render target.
 */
#include <Vorn/Graphics/Text.hpp>

#include <Vorn/Graphics/DrawState.hpp>
#include <Vorn/Utility/Utf8.hpp>

#include <SFML/System/String.hpp>

#include <utility>

namespace vorn {

Text::Text(const sf::Font& font, std::uint32_t characterSize, std::string text)
    : text_(sf::String(text), font, characterSize) {}

void Text::setText(std::string text) { text_.setString(sf::String(text)); }

// Goes through the global locale, so characters it cannot express do not survive; getUtf8String()
// keeps them.
std::string Text::getText() const { return text_.getString().toAnsiString(); }

void Text::setUtf8String(std::string_view text) { text_.setString(Utf8::decode(text)); }

std::string Text::getUtf8String() const {
    const std::basic_string<sf::Uint8> bytes = text_.getString().toUtf8();
    return {bytes.begin(), bytes.end()};
}

void Text::setColor(const sf::Color& colour) { text_.setFillColor(colour); }

sf::Color Text::getColor() const { return text_.getFillColor(); }

Vector<float> Text::getSize() const {
    const sf::FloatRect bounds = text_.getLocalBounds();
    return {bounds.width, bounds.height};
}

void Text::draw(const Transform& parent, const Camera& camera) {
    Graphic::transform(this, parent.pos, parent.rotation, camera, text_);
    // Without a target nothing is drawn.
    if (sf::RenderWindow* target = detail::DrawState::target())
        target->draw(text_);
}

} // namespace vorn
