#pragma once

// Pixel checks on screenshots of the game window: builds the picture a screen
// should show from the asset files, and measures how closely a screenshot
// matches it, how far the view scrolled between two shots, and which bright
// pixels stayed put while the view moved.

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <string>
#include <vector>

namespace e2e {

// One picture laid onto an expected screen. An unknown layer marks its whole
// rectangle as "anything may be here" (alpha 0), for a damaged asset that may
// or may not show.
struct Layer {
    std::string path;
    int x = 0;
    int y = 0;
    int scale = 1;
    bool unknown = false;
};

struct Similarity {
    double fraction = 0; // share of the compared pixels within the tolerance
    double meanDiff = 0; // mean of the largest channel difference per pixel
    long compared = 0;   // pixels that the expected picture knows
};

struct Shift {
    int dy = 0;           // rows by which the second shot's content moved down
    double best = 0;      // mean difference at that shift
    double unshifted = 0; // mean difference with no shift
};

struct BrightArea {
    long count = 0;
    sf::IntRect bounds; // empty when count is 0
};

class Picture {
public:
    explicit Picture(const std::string& path);
    explicit Picture(sf::Image image);

    sf::Vector2u size() const;
    // Saves the picture as a PNG file.
    void save(const std::string& path) const;

    // `base` is either a picture file or "WxH:r,g,b,a" (a plain canvas; alpha 0 = unknown).
    static Picture compose(const std::string& base, const std::vector<Layer>& layers);

    // Compares this shot with `expected` inside `area`, skipping pixels that
    // `expected` does not know (alpha below 255).
    Similarity compare(const Picture& expected, sf::IntRect area, int tolerance) const;

    // Finds the vertical shift in [-maxShift, maxShift] that best lines up
    // `later` with this shot inside `area`.
    Shift verticalShift(const Picture& later, sf::IntRect area, int maxShift) const;

    // Pixels inside `area` that are bright in this shot and unchanged in `other`.
    BrightArea steadyBright(const Picture& other, sf::IntRect area) const;

    // The picture as a window's _NET_WM_ICON holds it and xprop prints it: width, height, then
    // each pixel as one number 0xAARRGGBB, row by row, all separated by ", ".
    std::string iconCardinals() const;

private:
    sf::Image image_;
};

} // namespace e2e
