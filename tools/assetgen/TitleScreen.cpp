/*
 * Paints the title picture and the play button. Both draw their words through one routine, which
 * turns the text into a pixel mask and then colours each canvas pixel by probing that mask around
 * it. The background is built from back to front, so the giant covers stars and the ships and name
 * cover the giant. The button uses the same geometry in both states and changes only colours and
 * arrow heads, so nothing shifts when one picture replaces the other.
 */
#include "Noise.hpp"
#include "Pictures.hpp"
#include "PixelFont.hpp"
#include "Sky.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace assetgen {

namespace {

constexpr unsigned titleWidth = 800;
constexpr unsigned titleHeight = 600;
constexpr unsigned buttonWidth = 400;
constexpr unsigned buttonHeight = 100;

// Which pixels of a width × height area the text covers, each font pixel scale × scale.
std::vector<bool> textMask(std::string_view text, int scale, int left, int top, int width,
                           int height) {
    std::vector<bool> mask(static_cast<std::size_t>(width * height), false);
    PixelFont::layout(text, [&](int fx, int fy) {
        for (int j = 0; j < scale; ++j)
            for (int i = 0; i < scale; ++i) {
                const int x = left + fx * scale + i, y = top + fy * scale + j;
                // Text reaching past the area is clipped here, which also keeps the index inside
                // the mask.
                if (x >= 0 && y >= 0 && x < width && y < height)
                    mask[static_cast<std::size_t>(y * width + x)] = true;
            }
    });
    return mask;
}

// Positions outside the area count as uncovered, so callers can probe past the edges without
// checking first.
bool maskAt(const std::vector<bool>& mask, int width, int height, int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height &&
           mask[static_cast<std::size_t>(y * width + x)];
}

// Text with a drop shadow, a dark outline and a vertical two-colour gradient whose top
// edges catch the light.
void paintLogoText(Canvas& canvas, std::string_view text, int scale, int left, int top,
                   sf::Color upper, sf::Color lower, sf::Color outline, int outlineWidth,
                   int shadowOffset) {
    const int w = canvas.width(), h = canvas.height();
    const auto mask = textMask(text, scale, left, top, w, h);
    const int textHeight = PixelFont::glyphHeight * scale;
    // Searches a square, not a circle, so outlines keep square corners. A reach of 4 costs up to
    // 81 probes per pixel, which is why the caller limits the area it visits.
    const auto near = [&](int x, int y, int reach) {
        for (int j = -reach; j <= reach; ++j)
            for (int i = -reach; i <= reach; ++i)
                if (maskAt(mask, w, h, x + i, y + j))
                    return true;
        return false;
    };
    // The shadow is the outlined shape moved right and down, so it extends furthest by both
    // amounts together: 4 + 6 = 10 pixels for the title.
    const int reach = outlineWidth + shadowOffset;
    const int x0 = std::max(0, left - reach), y0 = std::max(0, top - reach);
    const int x1 = std::min(w, left + PixelFont::width(text) * scale + reach + 1);
    const int y1 = std::min(h, top + textHeight + reach + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Each pixel takes the first case that fits: letter, then outline, then shadow. The
            // shadow therefore never darkens the letters or their outline.
            if (maskAt(mask, w, h, x, y)) {
                const float t = static_cast<float>(y - top) / textHeight;
                sf::Color fill = mix(upper, lower, t);
                // A pixel is on a top edge if the mask is empty a third of a font pixel above it.
                // At scale 10 that lights the upper 3 rows of a stroke, and the same probe
                // downwards shades the lower 3. A scale below 3 would give a distance of 0 and no
                // edges at all.
                if (!maskAt(mask, w, h, x, y - scale / 3))
                    fill = mix(fill, sf::Color::White, 0.45f);
                else if (!maskAt(mask, w, h, x, y + scale / 3))
                    fill = shade(fill, 0.75f);
                canvas.set(x, y, fill);
            } else if (near(x, y, outlineWidth)) {
                canvas.set(x, y, outline);
            } else if (near(x - shadowOffset, y - shadowOffset, outlineWidth)) {
                // Probing back by the offset finds the pixels that the moved outline would cover.
                canvas.blend(x, y, sf::Color(0, 0, 0, 130));
            }
        }
}

// A banded gas giant with a tilted ring, hanging into the picture from its lower right.
void paintGiant(Canvas& canvas, float cx, float cy, float radius) {
    const ValueNoise turbulence(77u);
    // The light comes from the upper left and from the viewer's side. The vector is close to unit
    // length, so the dot product below stays near 1 at most.
    const float lx = -0.62f, ly = -0.5f, lz = 0.6f;
    const sf::Color bands[] = {
        {178, 96, 140}, {214, 140, 150}, {120, 64, 120}, {236, 180, 160}, {150, 80, 130}};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const float dx = (x + 0.5f - cx) / radius, dy = (y + 0.5f - cy) / radius;
            const float r2 = dx * dx + dy * dy;
            if (r2 > 1.0f)
                continue;
            // Height of the sphere above the disc, which makes (dx, dy, dz) the unit surface
            // normal.
            const float dz = std::sqrt(1.0f - r2);
            // The noise shifts the latitude a little, so the band edges waver instead of running
            // straight.
            const float lat =
                std::asin(dy) + 0.08f * (turbulence.fractal(x / 60.0f, y / 18.0f, 3) - 0.5f);
            // asin gives at least −1.571, so adding 2 keeps the value positive under a small noise
            // shift and the remainder a valid index. Latitude 0 without noise gives 14, which is
            // band 4.
            const int band = static_cast<int>(std::floor((lat + 2.0f) * 7.0f)) % 5;
            const float lambert = std::max(0.0f, dx * lx + dy * ly + dz * lz);
            // Light is cut into steps of a sixth, with the dither threshold breaking up the edges
            // between them. The clamp below keeps the night side at 0.08 rather than black.
            const float light =
                std::floor((0.12f + 0.95f * lambert) * 6.0f + ditherThreshold(x, y) - 0.5f) / 6.0f;
            sf::Color c = shade(bands[band], std::clamp(light, 0.08f, 1.05f));
            // A thin bright rim on the lit side only, a little over 2 pixels wide at radius 300.
            if (r2 > 0.985f && lambert > 0.1f)
                c = mix(c, sf::Color(255, 200, 220), 0.5f);
            canvas.set(x, y, c);
        }
    // The ring: an annulus tilted towards the viewer; its far half passes behind the planet.
    const float tilt = 0.22f, angle = 0.3f;
    const float c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // Undoes the ring's rotation and flattening, so d is a distance in planet radii and
            // the ring is simply the range 1.25 to 1.75.
            const float u = (px * c + py * s) / radius;
            const float v = (-px * s + py * c) / (radius * tilt);
            const float d = std::sqrt(u * u + v * v);
            if (d < 1.25f || d > 1.75f)
                continue;
            // Only the part of the far half that lies over the disc is hidden; beyond the disc it
            // still shows. The near half is blended over the planet, so the ring has to be drawn
            // second.
            const bool behind = v < 0.0f && px * px + py * py < radius * radius;
            if (behind)
                continue;
            // Stripes repeat every 1/23 of a radius: 70% of each at full strength, the rest
            // fainter.
            const float stripe = std::fmod(d * 23.0f, 1.0f) < 0.7f ? 1.0f : 0.45f;
            canvas.blend(x, y, sf::Color(230, 200, 190), 0.55f * stripe);
        }
}

} // namespace

Canvas titleBackground() {
    Canvas canvas(titleWidth, titleHeight);
    for (int y = 0; y < canvas.height(); ++y) {
        const float t = static_cast<float>(y) / titleHeight;
        for (int x = 0; x < canvas.width(); ++x) {
            // Banded sky gradient, dithered between bands like old palette hardware.
            const float stepped = std::floor(t * 12.0f + ditherThreshold(x, y) - 0.5f) / 12.0f;
            canvas.set(
                x, y,
                mix(sf::Color(8, 8, 30), sf::Color(46, 18, 66), std::clamp(stepped, 0.0f, 1.0f)));
        }
    }
    paintNebula(canvas, {31u, sf::Color(90, 40, 140), sf::Color(60, 170, 200), 260.0f, 0.45f});
    Rng rng(600u);
    paintStars(canvas, rng, 2600.0f);
    // The centre lies 60 pixels below the picture, so only the upper part of the disc shows, from
    // about row 360 down.
    paintGiant(canvas, 700.0f, 660.0f, 300.0f);

    // The ships: the player's beetle climbing with its engine burning, two enemies above.
    const Canvas player = playerSheet();
    const Canvas enemy = enemySheet();
    Canvas playerFrame(frameWidth, frameHeight), enemyFrame(frameWidth, frameHeight);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            // Skips six frames and the gaps after them to copy the seventh frame of the sheet.
            playerFrame.set(x, y, player.get(6 * (frameWidth + frameGap) + x, y));
            enemyFrame.set(x, y, enemy.get(6 * (frameWidth + frameGap) + x, y));
        }
    canvas.paste(playerFrame, 70, 250, 6);
    canvas.paste(enemyFrame, 600, 236, 3);
    canvas.paste(enemyFrame, 680, 290, 2);

    const std::string_view name = "Quillmere";
    constexpr int scale = 10;
    const int left = (static_cast<int>(titleWidth) - PixelFont::width(name) * scale) / 2;
    paintLogoText(canvas, name, scale, left, 90, sf::Color(255, 236, 140), sf::Color(236, 104, 44),
                  sf::Color(40, 12, 36), 4, 6);
    return canvas;
}

Canvas playButton(bool highlighted) {
    Canvas canvas(buttonWidth, buttonHeight);
    const int w = canvas.width(), h = canvas.height();
    constexpr int corner = 14, border = 4;
    const sf::Color edge = highlighted ? sf::Color(255, 246, 196) : sf::Color(84, 100, 150);
    const sf::Color top = highlighted ? sf::Color(255, 190, 70) : sf::Color(44, 52, 88);
    const sf::Color bottom = highlighted ? sf::Color(222, 92, 30) : sf::Color(22, 26, 50);

    // Distance outside the rounded rectangle inset by inset pixels; <= 0 is inside.
    const auto outside = [&](int x, int y, int inset) {
        // Measures from the nearest point of the rectangle through the corner centres, so one
        // formula serves sides and corners. The inset only shrinks the radius and must stay below
        // corner. On a straight side, x = 3 with inset 4 gives 10.5 − 10 = 0.5, still border, and
        // x = 4 gives −0.5, so the border is exactly 4 pixels wide.
        const float r = static_cast<float>(corner - inset);
        const float cx =
            std::clamp(x + 0.5f, static_cast<float>(corner), static_cast<float>(w - corner));
        const float cy =
            std::clamp(y + 0.5f, static_cast<float>(corner), static_cast<float>(h - corner));
        return std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels beyond the rounded corners keep what the new canvas holds.
            if (outside(x, y, 0) > 0.0f)
                continue;
            if (outside(x, y, border) > 0.0f) {
                canvas.set(x, y, edge);
                continue;
            }
            const float t = static_cast<float>(y) / h;
            const float stepped = std::floor(t * 8.0f + ditherThreshold(x, y) - 0.5f) / 8.0f;
            sf::Color fill = mix(top, bottom, std::clamp(stepped, 0.0f, 1.0f));
            // Asks whether the pixel 3 rows up is already outside the face, which picks out its
            // top 3 rows and follows the corner curve; the next test does the same at the bottom.
            if (outside(x, y - 3, border) > 0.0f)
                fill = mix(fill, sf::Color::White, 0.35f); // bevel lit from above
            else if (outside(x, y + 3, border) > 0.0f)
                fill = shade(fill, 0.6f);
            canvas.set(x, y, fill);
        }

    const std::string_view label = "PLAY";
    constexpr int scale = 8;
    const int left = (w - PixelFont::width(label) * scale) / 2;
    const int textTop = (h - PixelFont::glyphHeight * scale) / 2;
    if (highlighted) {
        paintLogoText(canvas, label, scale, left, textTop, sf::Color(255, 255, 255),
                      sf::Color(255, 240, 200), sf::Color(120, 40, 10), 3, 3);
        // Arrow heads point at the word while the pointer is on the button.
        for (int i = 0; i < 14; ++i)
            for (int j = -i; j <= i; ++j) {
                // Column i is 2i + 1 pixels high, so the tip is nearest the word. The offsets 30
                // and 29 differ because left is the first pixel of the text and left plus its
                // width is one past the last; both gaps are 29 pixels.
                canvas.set(left - 30 - i, h / 2 + j, sf::Color(255, 250, 230));
                canvas.set(left + PixelFont::width(label) * scale + 29 + i, h / 2 + j,
                           sf::Color(255, 250, 230));
            }
    } else {
        paintLogoText(canvas, label, scale, left, textTop, sf::Color(176, 194, 232),
                      sf::Color(110, 126, 176), sf::Color(12, 14, 30), 3, 3);
    }
    return canvas;
}

} // namespace assetgen
