#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Transform.hpp>
#include <Vorn/System/Vector.hpp>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

#include <cstdint>
#include <string>
#include <string_view>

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
    /// Shows `text` read as UTF-8, whatever the global locale, so that "Café – Zoë ★ 5€"
    /// shows as written (setText() would read each of its bytes as a character of its own).
    /// Bytes that are not UTF-8 do not throw: each broken piece (a stray continuation byte, a
    /// byte that begins no sequence, a sequence cut short, an overlong form, a surrogate or a
    /// code point past U+10FFFF) shows as one U+FFFD REPLACEMENT CHARACTER, and the characters
    /// around it as written.
    /// @code
    /// text->setUtf8String("Caf\xC3\xA9"); // shows "Café"
    /// @endcode
    void setUtf8String(std::string_view text);
    /// The text shown, encoded as UTF-8.
    std::string getUtf8String() const;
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
