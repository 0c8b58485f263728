// A picture being painted: an RGBA pixel grid with the few drawing operations the pictures
// need (plain and alpha-blended pixels, rectangles, discs, copies), saved as PNG at the end.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>

#include <filesystem>

namespace assetgen {

// Linear blend of two colours, t = 0 gives a, t = 1 gives b (alpha included).
sf::Color mix(sf::Color a, sf::Color b, float t);
// The colour with each of red, green and blue multiplied by factor, clamped.
sf::Color shade(sf::Color c, float factor);
sf::Color withAlpha(sf::Color c, float alpha);

class Canvas {
public:
    Canvas(unsigned width, unsigned height, sf::Color fill = sf::Color::Transparent);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Reads outside the picture give transparent black; writes outside it are dropped, so
    // shapes may hang over the edges.
    sf::Color get(int x, int y) const;
    void set(int x, int y, sf::Color colour);
    // Paints colour over the pixel by its alpha times coverage (source-over compositing).
    void blend(int x, int y, sf::Color colour, float coverage = 1.0f);

    void fillRect(int x, int y, int w, int h, sf::Color colour);
    // A disc with a one-pixel soft edge; blended.
    void fillDisc(float cx, float cy, float radius, sf::Color colour);
    // Every pixel of source, blended over this picture at (x, y), each one scale × scale.
    void paste(const Canvas& source, int x, int y, int scale = 1);

    const sf::Image& image() const { return image_; }
    // Writes a PNG; throws std::runtime_error naming the path when it cannot.
    void save(const std::filesystem::path& path) const;

private:
    int width_;
    int height_;
    sf::Image image_;
};

} // namespace assetgen
