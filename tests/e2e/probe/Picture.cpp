/*
 * Builds pictures from files, plain canvases and layers, and measures how two of them agree. In an
 * expected picture an alpha below 255 marks a pixel whose colour is unknown: compose() writes such
 * marks and compare() skips them. The measuring methods clip the asked area to this picture and
 * pass over points outside the other one, so areas may reach past the edges. Unreadable files and
 * malformed canvas layouts throw.
 */
#include "Picture.hpp"

#include "PngWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

sf::Image loadImage(const std::string& path) {
    sf::Image image;
    if (!image.loadFromFile(path)) {
        throw std::runtime_error("cannot read picture " + path);
    }
    return image;
}

// "WxH:r,g,b,a" to a plain canvas.
sf::Image canvas(const std::string& layout) {
    unsigned width = 0, height = 0, r = 0, g = 0, b = 0, a = 0;
    char x = 0, colon = 0, c1 = 0, c2 = 0, c3 = 0;
    std::istringstream in(layout);
    // A short or non-numeric layout fails the read itself, and a side of zero is refused as well.
    // "640x480:0,0,0,255" gives an opaque black canvas, while an alpha below 255 gives one that
    // compare() skips.
    if (!(in >> width >> x >> height >> colon >> r >> c1 >> g >> c2 >> b >> c3 >> a) || x != 'x' ||
        colon != ':' || width == 0 || height == 0) {
        throw std::invalid_argument("bad canvas \"" + layout + "\", expected WxH:r,g,b,a");
    }
    sf::Image image;
    image.create(width, height, sf::Color(sf::Uint8(r), sf::Uint8(g), sf::Uint8(b), sf::Uint8(a)));
    return image;
}

// Has to come before each cast to unsigned, since SFML's getPixel and setPixel do not check their
// coordinates.
bool inside(const sf::Image& image, int x, int y) {
    return x >= 0 && y >= 0 && x < int(image.getSize().x) && y < int(image.getSize().y);
}

// The largest difference of the three colour channels, with alpha left out: (10,20,30) against
// (12,15,30) gives 5.
int channelDiff(sf::Color a, sf::Color b) {
    return std::max({std::abs(int(a.r) - int(b.r)), std::abs(int(a.g) - int(b.g)),
                     std::abs(int(a.b) - int(b.b))});
}

// Takes the lower pixel as opaque, whatever its alpha, so callers use it only where that is 255.
// White at alpha 128 over black gives 128 in each channel.
sf::Color over(sf::Color top, sf::Color below) {
    const double a = top.a / 255.0;
    auto mix = [a](sf::Uint8 t, sf::Uint8 u) {
        return sf::Uint8(std::lround(t * a + u * (1 - a)));
    };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 255};
}

// Cuts the area to the picture: left -10 and width 30 in a picture 15 wide become left 0 and width
// 15. An area wholly outside gets a zero width or height, so the callers' loops do not run.
sf::IntRect clip(sf::IntRect area, sf::Vector2u size) {
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.left + area.width, int(size.x));
    const int bottom = std::min(area.top + area.height, int(size.y));
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

} // namespace

Picture::Picture(const std::string& path) : image_(loadImage(path)) {}

Picture::Picture(sf::Image image) : image_(std::move(image)) {}

sf::Vector2u Picture::size() const { return image_.getSize(); }

void Picture::save(const std::string& path) const {
    PngWriter::writeRgba(path, image_.getSize().x, image_.getSize().y, image_.getPixelsPtr());
}

Picture Picture::compose(const std::string& base, const std::vector<Layer>& layers) {
    // A colon alone decides that the base is a canvas layout, so a file whose path holds one
    // cannot serve as base.
    sf::Image result = base.find(':') != std::string::npos ? canvas(base) : loadImage(base);
    for (const Layer& layer : layers) {
        // A scale of zero would divide by zero below, and a negative one would turn into a huge
        // unsigned size.
        if (layer.scale < 1) {
            throw std::invalid_argument("layer scale " + std::to_string(layer.scale) + " of " +
                                        layer.path);
        }
        const sf::Image picture = loadImage(layer.path);
        const sf::Vector2u size = picture.getSize();
        // Walks the enlarged layer and divides back to find the source pixel: at scale 3, px 7
        // reads column 2.
        for (unsigned py = 0; py < size.y * unsigned(layer.scale); ++py) {
            for (unsigned px = 0; px < size.x * unsigned(layer.scale); ++px) {
                const int x = layer.x + int(px);
                const int y = layer.y + int(py);
                // A layer may hang over any edge or start at a negative position; only the part on
                // the canvas is drawn.
                if (!inside(result, x, y)) {
                    continue;
                }
                const sf::Color below = result.getPixel(unsigned(x), unsigned(y));
                // Such a layer lends only its size: the whole rectangle becomes unknown, even
                // where the layer's picture is transparent.
                if (layer.unknown) {
                    result.setPixel(unsigned(x), unsigned(y),
                                    sf::Color(below.r, below.g, below.b, 0));
                    continue;
                }
                const sf::Color top =
                    picture.getPixel(px / unsigned(layer.scale), py / unsigned(layer.scale));
                // An opaque pixel also covers an unknown one and makes it known again, so the
                // order of layers matters. A fully transparent pixel changes nothing.
                if (top.a == 255) {
                    result.setPixel(unsigned(x), unsigned(y), top);
                } else if (top.a > 0) {
                    // Translucent over a pixel nobody knows stays unknown.
                    result.setPixel(unsigned(x), unsigned(y),
                                    below.a == 255 ? over(top, below)
                                                   : sf::Color(top.r, top.g, top.b, 0));
                }
            }
        }
    }
    return Picture(std::move(result));
}

// Compares the same coordinates in both pictures. Differences of 0, 4 and 20 at tolerance 8 give a
// fraction of 2/3 and a mean of 8.
Similarity Picture::compare(const Picture& expected, sf::IntRect area, int tolerance) const {
    Similarity result;
    const sf::IntRect box = clip(area, image_.getSize());
    long close = 0;
    double diffSum = 0;
    for (int y = box.top; y < box.top + box.height; ++y) {
        for (int x = box.left; x < box.left + box.width; ++x) {
            if (!inside(expected.image_, x, y)) {
                continue;
            }
            const sf::Color want = expected.image_.getPixel(unsigned(x), unsigned(y));
            // Skipped before the count goes up, so unknown pixels weigh neither for nor against.
            if (want.a < 255) {
                continue;
            }
            const int diff = channelDiff(image_.getPixel(unsigned(x), unsigned(y)), want);
            ++result.compared;
            diffSum += diff;
            close += diff <= tolerance ? 1 : 0;
        }
    }
    // With nothing compared both results keep their initial values, so callers should look at
    // compared first.
    if (result.compared > 0) {
        result.fraction = double(close) / double(result.compared);
        result.meanDiff = diffSum / double(result.compared);
    }
    return result;
}

// Tries each shift and keeps the one with the lowest mean difference. Row y here is held against
// row y + dy in the later picture, so a positive dy means the content moved down.
Shift Picture::verticalShift(const Picture& later, sf::IntRect area, int maxShift) const {
    const sf::IntRect box = clip(area, image_.getSize());
    auto meanDiff = [&](int dy) {
        double sum = 0;
        long count = 0;
        for (int y = box.top; y < box.top + box.height; ++y) {
            // One look at the left column rules out a whole row; the check in the inner loop
            // covers a later picture that is narrower.
            if (!inside(later.image_, box.left, y + dy)) {
                continue;
            }
            // Every second column is enough for a mean. The full count below rounds up to match: a
            // width of 5 reads columns 0, 2 and 4.
            for (int x = box.left; x < box.left + box.width; x += 2) {
                if (!inside(later.image_, x, y + dy)) {
                    continue;
                }
                sum += channelDiff(image_.getPixel(unsigned(x), unsigned(y)),
                                   later.image_.getPixel(unsigned(x), unsigned(y + dy)));
                ++count;
            }
        }
        // Shifts that leave less than half of the area overlapping say nothing.
        const long full = long((box.width + 1) / 2) * box.height;
        // Infinity can never beat the best so far, so a rejected shift is not chosen. With 100
        // rows, 50 overlapping still count and 49 do not.
        return count == 0 || count * 2 < full ? std::numeric_limits<double>::infinity()
                                              : sum / double(count);
    };
    Shift result;
    result.unshifted = meanDiff(0);
    result.best = result.unshifted;
    for (int dy = -maxShift; dy <= maxShift; ++dy) {
        const double diff = meanDiff(dy);
        // Strictly less, so a tie with the unshifted picture leaves dy alone, and among equal
        // shifts the lowest dy wins.
        if (diff < result.best) {
            result.best = diff;
            result.dy = dy;
        }
    }
    return result;
}

// Finds the pixels that are bright here and nearly the same in the other picture, with the
// smallest rectangle around them.
BrightArea Picture::steadyBright(const Picture& other, sf::IntRect area) const {
    BrightArea result;
    const sf::IntRect box = clip(area, image_.getSize());
    // Starting values beyond any pixel, so that the first hit sets all four sides.
    int left = std::numeric_limits<int>::max(), top = left, right = -1, bottom = -1;
    for (int y = box.top; y < box.top + box.height; ++y) {
        for (int x = box.left; x < box.left + box.width; ++x) {
            if (!inside(other.image_, x, y)) {
                continue;
            }
            const sf::Color here = image_.getPixel(unsigned(x), unsigned(y));
            // All three channels must be high, so white and light grey pass but a pure red does
            // not.
            const bool bright = here.r >= 200 && here.g >= 200 && here.b >= 200;
            if (bright && channelDiff(here, other.image_.getPixel(unsigned(x), unsigned(y))) <= 8) {
                ++result.count;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (result.count > 0) {
        // Right and bottom are the last pixels inside, hence the 1: columns 3 to 7 are 5 wide.
        result.bounds = {left, top, right - left + 1, bottom - top + 1};
    }
    return result;
}

// Gives width, height and then the pixels row by row as decimal ARGB numbers. One opaque red pixel
// reads "1, 1, 4294901760".
std::string Picture::iconCardinals() const {
    const sf::Vector2u size = image_.getSize();
    std::string out = std::to_string(size.x) + ", " + std::to_string(size.y);
    for (unsigned int y = 0; y < size.y; ++y) {
        for (unsigned int x = 0; x < size.x; ++x) {
            const sf::Color c = image_.getPixel(x, y);
            // Widened before shifting, since a byte is promoted to signed int and an alpha of 128
            // or more would not fit there after 24 bits.
            const std::uint32_t argb = static_cast<std::uint32_t>(c.a) << 24 |
                                       static_cast<std::uint32_t>(c.r) << 16 |
                                       static_cast<std::uint32_t>(c.g) << 8 | c.b;
            out += ", " + std::to_string(argb);
        }
    }
    return out;
}

} // namespace e2e
