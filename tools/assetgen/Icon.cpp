#include "Pictures.hpp"
#include "Rng.hpp"

#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

constexpr int burningFrame = 6;

Canvas playerFrame(int frame) {
    const Canvas sheet = playerSheet();
    Canvas ship(frameWidth, frameHeight);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x)
            ship.set(x, y, sheet.get(frame * (frameWidth + frameGap) + x, y));
    return ship;
}

} // namespace

Canvas icon(int size) {
    if (size < iconUnit || size % iconUnit != 0)
        throw std::invalid_argument("icon size must be a multiple of " + std::to_string(iconUnit) +
                                    ", not " + std::to_string(size));
    const int scale = size / iconUnit;
    Canvas canvas(static_cast<unsigned>(size), static_cast<unsigned>(size));

    // A dark disc of night sky with a thin lit rim.
    const float centre = size / 2.0f;
    const float radius = size * 0.47f;
    canvas.fillDisc(centre, centre, radius, {96, 156, 232});
    canvas.fillDisc(centre, centre, radius - scale, {14, 18, 40});

    // A few stars around the ship, at the same places at every size.
    Rng rng(4242u);
    for (int placed = 0; placed < 9;) {
        const float u = rng.range(-0.8f, 0.8f), v = rng.range(-0.8f, 0.8f);
        if (u * u + v * v > 0.6f || (u > -0.4f && u < 0.4f && v > -0.5f && v < 0.5f))
            continue;
        const int x = static_cast<int>(centre + u * radius) / scale * scale;
        const int y = static_cast<int>(centre + v * radius) / scale * scale;
        canvas.fillRect(x, y, scale, scale, mix({120, 150, 210}, {236, 244, 255}, rng.unit()));
        ++placed;
    }

    // The player's ship with its engine burning, each sprite pixel scale × scale.
    canvas.paste(playerFrame(burningFrame), (size - frameWidth * scale) / 2,
                 (size - frameHeight * scale) / 2, scale);
    return canvas;
}

} // namespace assetgen
