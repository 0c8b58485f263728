/*
 * Paints two small charts, each on a canvas of its own. Both work from back to front because later
 * pixels cover earlier ones: field and lines come first, then the markers, and the ship or centre
 * dot last. minimap scatters its planets and enemies with a generator of fixed seed, while
 * minimap2 computes each background pixel from its distance and angle to the centre and takes its
 * blips from a table.
 */
#include "Pictures.hpp"
#include "Rng.hpp"

#include <cmath>

namespace assetgen {

namespace {

constexpr unsigned mapWidth = 80;
constexpr unsigned mapHeight = 60;
constexpr float pi = 3.14159265f;

// Draws a full-colour centre with four arms at 0.7 of its brightness, so it touches one pixel
// beyond (x, y) on each side.
void paintPlus(Canvas& canvas, int x, int y, sf::Color colour) {
    canvas.set(x, y, colour);
    for (const auto& [dx, dy] :
         {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        canvas.set(x + dx, y + dy, shade(colour, 0.7f));
}

} // namespace

// A sector chart: a grid over the field with its planets, enemies and the player's ship.
Canvas minimap() {
    Canvas canvas(mapWidth, mapHeight, sf::Color(8, 18, 32, 210));
    const int w = canvas.width(), h = canvas.height();
    // Grid lines are blended, not set, so the field shows through and crossings, blended twice,
    // come out stronger.
    for (int x = 0; x < w; x += 10)
        for (int y = 1; y < h - 1; ++y)
            canvas.blend(x, y, sf::Color(50, 90, 130, 110));
    for (int y = 0; y < h; y += 10)
        for (int x = 1; x < w - 1; ++x)
            canvas.blend(x, y, sf::Color(50, 90, 130, 110));
    // The frame comes after the grid so that it covers the grid lines at x = 0 and y = 0.
    for (int x = 0; x < w; ++x) {
        canvas.set(x, 0, sf::Color(90, 150, 190));
        canvas.set(x, h - 1, sf::Color(90, 150, 190));
    }
    for (int y = 0; y < h; ++y) {
        canvas.set(0, y, sf::Color(90, 150, 190));
        canvas.set(w - 1, y, sf::Color(90, 150, 190));
    }
    // Bright corner brackets.
    for (int i = 0; i < 5; ++i)
        for (const auto& [x, y] :
             {std::pair{i, 0}, std::pair{0, i}, std::pair{w - 1 - i, 0}, std::pair{w - 1, i},
              std::pair{i, h - 1}, std::pair{0, h - 1 - i}, std::pair{w - 1 - i, h - 1},
              std::pair{w - 1, h - 1 - i}})
            canvas.set(x, y, sf::Color(190, 236, 255));

    Rng rng(8060u);
    // i % 3 cycles through the colours, giving four planets of each. Centres stay within 4 to 75
    // across and 4 to 55 down, so their arms never touch the frame.
    const sf::Color planets[] = {{80, 150, 255}, {90, 220, 110}, {240, 80, 60}};
    for (int i = 0; i < 12; ++i)
        paintPlus(canvas, rng.between(4, w - 5), rng.between(4, h - 5), planets[i % 3]);
    for (int i = 0; i < 10; ++i) {
        const int x = rng.between(3, w - 4), y = rng.between(3, h - 4);
        canvas.set(x, y, sf::Color(255, 60, 90));
    }
    // The player's ship: a small yellow arrow, nose up.
    const int px = 22, py = 40;
    canvas.set(px, py - 2, sf::Color(255, 240, 120));
    for (int i = -1; i <= 1; ++i)
        canvas.set(px + i, py - 1, sf::Color(255, 220, 80));
    // The step of 4 visits only -2 and 2, the wing tips.
    for (int i = -2; i <= 2; i += 4)
        canvas.set(px + i, py, sf::Color(255, 200, 60));
    canvas.set(px, py, sf::Color(255, 220, 80));
    return canvas;
}

// A radar scope: rings, a cross, a fading sweep and a few blips.
Canvas minimap2() {
    Canvas canvas(mapWidth, mapHeight);
    const int w = canvas.width(), h = canvas.height();
    const float cx = w / 2.0f, cy = h / 2.0f;
    const float sweep = -0.6f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Adding 0.5 measures from the middle of the pixel, which keeps the disc symmetric
            // about the centre (40, 30).
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float r = std::hypot(dx, dy);
            // A radius of 29.5 just fits the half height of 30; pixels beyond it are left
            // unpainted.
            if (r > 29.5f)
                continue;
            sf::Color c(4, 26, 14, 225);
            if (r > 28.5f)
                c = sf::Color(120, 220, 140);
            else if (std::fabs(r - 9.5f) < 0.5f || std::fabs(r - 19.5f) < 0.5f ||
                     std::fabs(dx) < 0.5f || std::fabs(dy) < 0.5f)
                c = sf::Color(30, 110, 60, 235);
            // The sweep fades out behind the beam over a quarter turn.
            float behind = sweep - std::atan2(dy, dx);
            // Wraps the angle into one turn. A pixel at -1.6 lies 1.0 behind the beam and gets a
            // mix of about 0.22; one at 0 gives -0.6, wraps to 5.68 and stays unlit.
            while (behind < 0.0f)
                behind += 2.0f * pi;
            if (behind < pi / 2.0f && r < 28.5f)
                c = mix(c, sf::Color(110, 255, 150, 235), 0.6f * (1.0f - behind / (pi / 2.0f)));
            canvas.set(x, y, c);
        }
    const struct {
        int x, y;
        sf::Color colour;
    } blips[] = {{52, 20, {255, 90, 80}},
                 {30, 14, {255, 90, 80}},
                 {46, 40, {160, 255, 170}},
                 {24, 36, {255, 90, 80}},
                 {58, 33, {120, 180, 255}}};
    // Blips are painted after the sweep so that it doesn't tint them.
    for (const auto& blip : blips)
        paintPlus(canvas, blip.x, blip.y, blip.colour);
    canvas.set(static_cast<int>(cx), static_cast<int>(cy), sf::Color(255, 240, 120));
    return canvas;
}

} // namespace assetgen
