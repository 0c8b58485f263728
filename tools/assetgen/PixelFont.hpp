// A small 5 × 7 bitmap font for the words painted into pictures (the game's name on the
// title screen, the button's label). Text is laid out in font pixels; the caller decides
// how each font pixel is painted, so one layout serves blocky, bevelled and glowing letters.
#pragma once

#include <functional>
#include <string_view>

namespace assetgen {

class PixelFont {
public:
    static constexpr int glyphWidth = 5;
    static constexpr int glyphHeight = 7;
    static constexpr int advance = glyphWidth + 1;

    // Width of the text in font pixels, without a trailing gap.
    static int width(std::string_view text);
    // Calls paint(x, y) for every lit font pixel of the text, x and y in font pixels from the
    // text's top-left corner. Throws std::invalid_argument naming a character it lacks.
    static void layout(std::string_view text, const std::function<void(int x, int y)>& paint);
};

} // namespace assetgen
