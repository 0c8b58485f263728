/*
 * Paints two layers of a space backdrop onto an existing canvas: coloured gas and scattered stars.
 * paintNebula computes warped noise on a coarse grid, interpolates it per pixel and reduces it to
 * a few opacity levels, with ditherThreshold breaking up the edges between them. paintStars takes
 * position, tint and size class from the caller's rng. Both draw over what is already there, so
 * call order matters: gas painted after the stars would veil them.
 */
#include "Sky.hpp"

#include "Noise.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace assetgen {

// Masking with 3 repeats the matrix every four pixels, and the added half keeps results from
// 0.03125 to 0.96875, clear of both ends.
float ditherThreshold(int x, int y) {
    constexpr int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (matrix[y & 3][x & 3] + 0.5f) / 16.0f;
}

void paintNebula(Canvas& canvas, const NebulaStyle& style) {
    const ValueNoise shape(style.seed);
    const ValueNoise warp(style.seed + 991u);
    // The gas is smooth at this scale: sample it on a coarse grid and interpolate, which is
    // sixteen times cheaper than sampling every pixel.
    constexpr int step = 4;
    // Interpolation also reads the nodes at i + 1 and j + 1, so the grid must reach past the last
    // pixel: a width of 10 gives 4 columns, and x = 9 reads nodes 2 and 3.
    const int columns = canvas.width() / step + 2;
    const int rows = canvas.height() / step + 2;
    std::vector<float> grid(static_cast<std::size_t>(columns * rows));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const float u = static_cast<float>(i * step) / style.cellSize;
            const float v = static_cast<float>(j * step) / style.cellSize;
            // Warping the lookup by another noise gives the gas its swirls.
            const float wu = u + 1.6f * (warp.fractal(u * 0.7f, v * 0.7f, 3) - 0.5f);
            // The offset of 40 reads another region of the same warp noise; without it both axes
            // would shift by equal amounts and the gas would only be pushed along the diagonal.
            const float wv = v + 1.6f * (warp.fractal(u * 0.7f + 40.0f, v * 0.7f, 3) - 0.5f);
            grid[static_cast<std::size_t>(j * columns + i)] = shape.fractal(wu, wv, 5);
        }

    constexpr float levels = 6.0f;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const int i = x / step, j = y / step;
            const float tx = static_cast<float>(x % step) / step,
                        ty = static_cast<float>(y % step) / step;
            const auto at = [&](int a, int b) {
                return grid[static_cast<std::size_t>(b * columns + a)];
            };
            const float top = at(i, j) + (at(i + 1, j) - at(i, j)) * tx;
            const float bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * tx;
            const float noise = top + (bottom - top) * ty;
            const float density = std::clamp((noise - 0.42f) / 0.3f, 0.0f, 1.0f);
            // At density 0.5 the sum is 2.75 plus the threshold, so 12 of every 16 pixels get
            // level 3 and 4 get level 2. At density 0 the floor gives 0 or -1, which is why the
            // test below is <= and not ==.
            const float stepped =
                std::floor(density * levels + ditherThreshold(x, y) - 0.25f) / levels;
            if (stepped <= 0.0f)
                continue;
            // Level 1 of 6 clamps to 0, purely the first colour; level 3 gives 0.35, and level 6
            // gives 1, the second colour.
            const sf::Color colour =
                mix(style.first, style.second, std::clamp(stepped * 1.3f - 0.3f, 0.0f, 1.0f));
            canvas.blend(x, y, colour, stepped * style.strength);
        }
}

namespace {

const std::array<sf::Color, 5> starTints = {sf::Color(255, 255, 255), sf::Color(200, 220, 255),
                                            sf::Color(255, 240, 210), sf::Color(255, 210, 180),
                                            sf::Color(180, 200, 255)};

void paintBigStar(Canvas& canvas, int x, int y, sf::Color tint, int spike) {
    canvas.fillDisc(x + 0.5f, y + 0.5f, 2.2f, withAlpha(tint, 0.25f));
    for (int i = 1; i <= spike; ++i) {
        // Dividing by spike + 1 keeps the outermost pixel visible: a spike of 2 fades through 0.67
        // and 0.33.
        const float fade = 1.0f - static_cast<float>(i) / (spike + 1);
        for (const auto& [dx, dy] :
             {std::pair{i, 0}, std::pair{-i, 0}, std::pair{0, i}, std::pair{0, -i}})
            canvas.blend(x + dx, y + dy, tint, fade);
    }
    // Comes last so that the tinted disc does not cover the white centre.
    canvas.set(x, y, sf::Color::White);
}

} // namespace

void paintStars(Canvas& canvas, Rng& rng, float starsPerMegapixel) {
    const float area = static_cast<float>(canvas.width()) * static_cast<float>(canvas.height());
    // The fraction is cut off: 1000 by 500 pixels at 300 stars per megapixel gives 150, and a
    // result below one gives no stars.
    const int count = static_cast<int>(area / 1.0e6f * starsPerMegapixel);
    for (int i = 0; i < count; ++i) {
        const int x = rng.between(0, canvas.width() - 1);
        const int y = rng.between(0, canvas.height() - 1);
        const sf::Color tint =
            starTints[static_cast<std::size_t>(rng.between(0, starTints.size() - 1))];
        // One value picks the class, with spans of 0.86, 0.105, 0.027 and 0.008 of the unit range.
        // The branches then draw differing numbers of values from rng, so a change in one of them
        // alters the stars that follow it.
        const float size = rng.unit();
        if (size < 0.86f) {
            // Far stars: one dim pixel.
            canvas.blend(x, y, tint, rng.range(0.2f, 0.75f));
        } else if (size < 0.965f) {
            canvas.blend(x, y, tint, rng.range(0.75f, 1.0f));
        } else if (size < 0.992f) {
            // Near stars: a bright pixel with a small cross of glow.
            canvas.set(x, y, tint);
            for (const auto& [dx, dy] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                canvas.blend(x + dx, y + dy, tint, 0.45f);
        } else {
            paintBigStar(canvas, x, y, tint, rng.between(2, 4));
        }
    }
}

} // namespace assetgen
