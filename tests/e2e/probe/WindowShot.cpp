/*
 * Copies the pixels of one X window into an sf::Image over a connection opened for that one call.
 * The attributes come first, as they give the size to fetch and tell whether the window can be
 * read at all. The pixels then arrive as one XImage, and the image's own colour masks split each
 * into 8-bit channels. XConnection::check follows both requests, so an X error surfaces as an
 * exception before the reply is used.
 */
#include "WindowShot.hpp"

#include "XConnection.hpp"

#include <X11/Xutil.h>

#include <bit>
#include <memory>
#include <stdexcept>
#include <string>

namespace e2e {

namespace {

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// The 8-bit value of the channel that `mask` selects in `pixel`.
sf::Uint8 channel(unsigned long pixel, unsigned long mask) {
    // Shifts the channel down to bit 0 and stretches its range to 0..255. With mask 0xF800 a pixel
    // of 0x8000 gives value 16 of maximum 31, hence 16 * 255 / 31 = 131. The mask must not be
    // zero, which take() ensures before calling.
    const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
    const unsigned long maximum = mask >> std::countr_zero(mask);
    return static_cast<sf::Uint8>(value * 255 / maximum);
}

} // namespace

sf::Image WindowShot::take(unsigned long window) {
    XConnection x;
    const std::string name = "window " + std::to_string(window);
    XWindowAttributes attributes{};
    const Status found = XGetWindowAttributes(x.get(), window, &attributes);
    x.check("reading the attributes of " + name);
    // Tested after check(), so a bad window id is reported as an X error, and this message is left
    // for windows that exist but are not shown.
    if (!found || attributes.map_state != IsViewable) {
        throw std::runtime_error(name + " is not viewable");
    }
    const std::unique_ptr<XImage, ImageDestroyer> pixels(
        XGetImage(x.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
    x.check("reading the pixels of " + name);
    if (!pixels || pixels->red_mask == 0 || pixels->green_mask == 0 || pixels->blue_mask == 0) {
        throw std::runtime_error("the pixels of " + name + " are not true colour");
    }
    sf::Image image;
    image.create(static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height));
    for (int y = 0; y < attributes.height; ++y) {
        // Within this loop x is the column and hides the connection of the same name.
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels.get(), x, y);
            image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                           sf::Color(channel(pixel, pixels->red_mask),
                                     channel(pixel, pixels->green_mask),
                                     channel(pixel, pixels->blue_mask)));
        }
    }
    return image;
}

} // namespace e2e
