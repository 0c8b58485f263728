#include "Dialog.hpp"

#include <Vorn/Utility/Resources.hpp>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>

Dialog::Dialog(vorn::Vector<float> pos, const std::string& text) : vorn::Entity(pos) {
    const std::string path = fontPath;
    const sf::Font& font = Resources::get<sf::Font>(path);
    text_ = makeGraphic<vorn::Text>(font, characterSize, text);
    text_->setColor(sf::Color::White);
    // Loaded large and drawn small, the glyphs stay crisp when a camera zooms them by two.
    text_->setScale(textScale);
}

Dialog::~Dialog() = default;

void Dialog::setText(const std::string& text) { text_->setText(text); }

std::string Dialog::getText() const { return text_->getText(); }

void Dialog::setVisible(bool visible) { text_->setVisible(visible); }

bool Dialog::isVisible() const { return text_->isVisible(); }
