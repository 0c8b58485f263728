// A text box: an entity showing one text in the game's font, white, drawn at a third of the
// font's loaded size so that it stays sharp under the world's zoom of two.
#pragma once

#include <Vorn/Graphics/Text.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <string>

class Dialog : public vorn::Entity {
public:
    Dialog(vorn::Vector<float> pos, const std::string& text);
    ~Dialog() override;

    void setText(const std::string& text);
    std::string getText() const;
    // Hides or shows the text; the box itself stays in its world.
    void setVisible(bool visible);
    bool isVisible() const;

    static constexpr const char* fontPath = "assets/fonts/PlanetFont.ttf";
    static constexpr unsigned int characterSize = 30;
    static constexpr float textScale = 1.0f / 3.0f;

private:
    vorn::observing_ptr<vorn::Text> text_;
};
