#include "Noise.hpp"
#include "Pictures.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {

namespace {

constexpr int planetSize = 56;
constexpr float planetRadius = 26.5f;

struct Crater {
    float lon;
    float lat;
    float radius;
};

struct PlanetStyle {
    std::uint32_t seed;
    // Surface colours from the lowest ground (or deepest water) to the highest.
    std::array<sf::Color, 4> ramp;
    float noiseScale;
    float cloudCover; // 0 = no clouds, 1 = overcast
    sf::Color rim;
    std::vector<Crater> craters;
};

PlanetStyle styleOf(PlanetKind kind) {
    switch (kind) {
    case PlanetKind::Blue:
        return {101u,
                {{{14, 34, 104}, {26, 70, 170}, {52, 124, 214}, {120, 196, 236}}},
                2.2f,
                0.45f,
                {140, 220, 255},
                {}};
    case PlanetKind::Green:
        return {202u,
                {{{22, 70, 52}, {40, 122, 58}, {92, 170, 64}, {178, 214, 104}}},
                2.6f,
                0.2f,
                {170, 255, 170},
                {}};
    case PlanetKind::Red:
        return {303u,
                {{{84, 18, 16}, {150, 42, 28}, {206, 88, 44}, {240, 150, 90}}},
                2.0f,
                0.0f,
                {255, 160, 120},
                {{-0.5f, -0.3f, 0.28f},
                 {0.4f, 0.35f, 0.22f},
                 {0.1f, -0.65f, 0.16f},
                 {-0.2f, 0.55f, 0.18f},
                 {0.75f, -0.2f, 0.14f}}};
    }
    return {};
}

// A 4 × 4 ordered-dither threshold in [0, 1), so the light falls off in pixel-art steps.
float bayer(int x, int y) {
    constexpr int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (matrix[y & 3][x & 3] + 0.5f) / 16.0f;
}

} // namespace

Canvas planet(PlanetKind kind) {
    const PlanetStyle style = styleOf(kind);
    const ValueNoise ground(style.seed);
    const ValueNoise clouds(style.seed * 7u + 1u);
    Canvas canvas(planetSize, planetSize);

    // Light from the upper left, a little in front of the planet.
    const float lx = -0.58f, ly = -0.56f, lz = 0.59f;
    const float centre = planetSize / 2.0f;
    constexpr int lightSteps = 5;

    for (int y = 0; y < planetSize; ++y)
        for (int x = 0; x < planetSize; ++x) {
            const float dx = (x + 0.5f - centre) / planetRadius;
            const float dy = (y + 0.5f - centre) / planetRadius;
            const float r2 = dx * dx + dy * dy;
            if (r2 > 1.0f)
                continue;
            const float dz = std::sqrt(1.0f - r2);
            const float lon = std::atan2(dx, dz);
            const float lat = std::asin(std::clamp(dy, -1.0f, 1.0f));

            const float height = ground.fractal(lon * style.noiseScale + 5.0f,
                                                lat * style.noiseScale * 1.3f + 5.0f, 3);
            int band = std::clamp(static_cast<int>((height - 0.3f) / 0.4f * 4.0f), 0, 3);
            for (const Crater& crater : style.craters) {
                // A crater is a dark floor inside a bright rim.
                const float d = std::hypot(lon - crater.lon, lat - crater.lat) / crater.radius;
                if (d < 0.7f)
                    band = 0;
                else if (d < 1.0f)
                    band = 3;
            }
            sf::Color surface = style.ramp[static_cast<std::size_t>(band)];

            if (style.cloudCover > 0.0f) {
                // Clouds stretch along the latitudes, as winds would draw them.
                const float c = clouds.fractal(lon * 1.8f + 11.0f, lat * 5.0f + 3.0f, 3);
                const float threshold = 0.78f - style.cloudCover * 0.3f;
                if (c > threshold)
                    surface = sf::Color(232, 242, 255);
                else if (c > threshold - 0.05f)
                    surface = mix(surface, sf::Color(232, 242, 255), 0.5f);
            }

            const float lambert = std::max(0.0f, dx * lx + dy * ly + dz * lz);
            const float light = 0.18f + 0.92f * lambert;
            // Dithering only near the step edges keeps the bands clean.
            const float stepped =
                std::floor(light * lightSteps + (bayer(x, y) - 0.5f) * 0.6f + 0.5f) / lightSteps;
            sf::Color lit = shade(surface, std::clamp(stepped, 0.12f, 1.1f));

            // A thin atmosphere glows on the rim of the lit side.
            if (r2 > 0.86f && lambert > 0.15f)
                lit = mix(lit, style.rim, 0.55f);
            canvas.set(x, y, lit);
        }
    return canvas;
}

} // namespace assetgen
