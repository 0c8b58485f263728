/*
 * Paints the star field picture from back to front: a diagonal gradient, two nebulae, stars, then
 * six small galaxies. Later layers go over earlier ones, so the order of the calls shapes the
 * result. Stars and galaxies are handed the same generator with a fixed seed.
 */
#include "Pictures.hpp"
#include "Sky.hpp"

#include <cmath>

namespace assetgen {

namespace {

constexpr unsigned starmapSize = 1500;

// A far galaxy: a tilted, softly lit ellipse of a few pixels.
void paintGalaxy(Canvas& canvas, float cx, float cy, float length, float angle, sf::Color tint) {
    const float c = std::cos(angle), s = std::sin(angle);
    const int reach = static_cast<int>(length) + 2;
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x) {
            // The offset is turned into the galaxy's own axes and divided by its half lengths, so
            // d is 1 on the rim and the opacity falls from 0.7 at the centre to 0.
            const float along = (x * c + y * s) / length;
            const float across = (-x * s + y * c) / (length * 0.35f);
            const float d = along * along + across * across;
            if (d < 1.0f)
                canvas.blend(static_cast<int>(cx) + x, static_cast<int>(cy) + y, tint,
                             (1.0f - d) * 0.7f);
        }
}

} // namespace

Canvas starmap() {
    Canvas canvas(starmapSize, starmapSize, sf::Color(7, 17, 27));
    // A slight darkening towards the bottom-right gives the field a direction.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            // Runs from 0 at the top left to 2998 / 3000 at the bottom right.
            const float t = (x + y) / (2.0f * starmapSize);
            canvas.set(x, y, mix(sf::Color(12, 22, 38), sf::Color(6, 12, 22), t));
        }
    paintNebula(canvas, {7u, sf::Color(60, 40, 120), sf::Color(40, 130, 160), 420.0f, 0.32f});
    paintNebula(canvas, {8u, sf::Color(120, 30, 80), sf::Color(200, 90, 120), 260.0f, 0.16f});

    Rng rng(1500u);
    paintStars(canvas, rng, 5200.0f);
    for (int i = 0; i < 6; ++i)
        paintGalaxy(canvas, rng.range(50.0f, 1450.0f), rng.range(50.0f, 1450.0f),
                    rng.range(4.0f, 8.0f), rng.range(0.0f, 3.14159f),
                    mix(sf::Color(200, 180, 255), sf::Color(255, 220, 190), rng.unit()));
    return canvas;
}

} // namespace assetgen
