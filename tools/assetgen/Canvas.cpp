/*
 * Does the colour arithmetic and the painting on an RGBA image. Rectangles, discs and pasted
 * pictures are broken down into single pixels, and each goes to blend(), which reads the old
 * pixel, composites over it and writes the result back through set(). The order of calls therefore
 * matters: later shapes cover earlier ones. Sums are made in float and return to bytes through
 * channel().
 */
#include "Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

// Rounds, then clamps, so results out of range saturate and do not wrap: 127.5 gives 128, 300
// gives 255 and -3 gives 0.
sf::Uint8 channel(float value) {
    return static_cast<sf::Uint8>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

sf::Color mix(sf::Color a, sf::Color b, float t) {
    // y - x is computed as int and may be negative: from 200 to 100 at t = 0.25 gives 175.
    const auto lerp = [t](sf::Uint8 x, sf::Uint8 y) { return channel(x + (y - x) * t); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

sf::Color shade(sf::Color c, float factor) {
    return {channel(c.r * factor), channel(c.g * factor), channel(c.b * factor), c.a};
}

sf::Color withAlpha(sf::Color c, float alpha) {
    c.a = channel(alpha * 255.0f);
    return c;
}

Canvas::Canvas(unsigned width, unsigned height, sf::Color fill)
    : width_(static_cast<int>(width)), height_(static_cast<int>(height)) {
    if (width == 0 || height == 0)
        throw std::invalid_argument("Canvas size must not be empty: " + std::to_string(width) +
                                    " x " + std::to_string(height));
    image_.create(width, height, fill);
}

sf::Color Canvas::get(int x, int y) const {
    if (!contains(x, y))
        return sf::Color::Transparent;
    return image_.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

void Canvas::set(int x, int y, sf::Color colour) {
    if (contains(x, y))
        image_.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), colour);
}

void Canvas::blend(int x, int y, sf::Color colour, float coverage) {
    if (!contains(x, y))
        return;
    const float a = std::clamp(colour.a / 255.0f * coverage, 0.0f, 1.0f);
    // Also keeps outA above zero for the division below.
    if (a <= 0.0f)
        return;
    const sf::Color dst = get(x, y);
    const float da = dst.a / 255.0f;
    // Colours are stored without their alpha multiplied in, so the weighted sum is divided by
    // outA. With a and da both 0.5, outA is 0.75 and the new colour counts for two thirds.
    const float outA = a + da * (1.0f - a);
    const auto over = [&](sf::Uint8 s, sf::Uint8 d) {
        return channel((s * a + d * da * (1.0f - a)) / outA);
    };
    set(x, y,
        {over(colour.r, dst.r), over(colour.g, dst.g), over(colour.b, dst.b),
         channel(outA * 255.0f)});
}

void Canvas::fillRect(int x, int y, int w, int h, sf::Color colour) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            blend(i, j, colour);
}

void Canvas::fillDisc(float cx, float cy, float radius, sf::Color colour) {
    // The soft edge reaches half a pixel beyond the radius, so the box is taken one pixel wider on
    // each side.
    const int x0 = static_cast<int>(std::floor(cx - radius - 1));
    const int x1 = static_cast<int>(std::ceil(cx + radius + 1));
    const int y0 = static_cast<int>(std::floor(cy - radius - 1));
    const int y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distances are measured from pixel centres. For radius 5, coverage is 1 at d = 4.5,
            // 0.5 at d = 5 and 0 from d = 5.5 on.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (coverage > 0.0f)
                blend(x, y, colour, coverage);
        }
}

void Canvas::paste(const Canvas& source, int x, int y, int scale) {
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) {
            const sf::Color c = source.get(sx, sy);
            if (c.a == 0)
                continue;
            // At scale 3, source pixel (2, 1) pasted at (10, 10) fills columns 16 to 18 and rows
            // 13 to 15.
            for (int j = 0; j < scale; ++j)
                for (int i = 0; i < scale; ++i)
                    blend(x + sx * scale + i, y + sy * scale + j, c);
        }
}

void Canvas::save(const std::filesystem::path& path) const {
    if (!image_.saveToFile(path.string()))
        throw std::runtime_error("Could not write picture " + path.string());
}

} // namespace assetgen
