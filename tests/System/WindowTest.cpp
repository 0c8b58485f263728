// The window: one open at a time, its caption and size, the colour it is cleared to after each
// frame, and its frame-rate limit, on the real display.
#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/Scene.hpp"

#include <Vorn/System/Window.hpp>
#include <Vorn/Utility/Timer.hpp>

#include <SFML/Graphics/RectangleShape.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Support/WindowEvents.hpp"

#include <X11/Xatom.h>

namespace {

using testing_support::captureWindow;
using testing_support::logMessages;
using testing_support::windowTitle;
using vorn::Window;

// The values of a window's 32-bit property of the given type, read through a connection of the
// test's own; empty when the window has no such property.
std::vector<unsigned long> property(unsigned long window, const char* name, Atom wanted) {
    // Opens a separate connection for each call, so the answer is what the X server holds, not
    // what the window's own connection has yet to send.
    testing_support::XConnection x;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(x.get(), window, XInternAtom(x.get(), name, 0), 0, 1L << 20, 0, wanted,
                           &type, &format, &count, &after, &data) == 0 /* Success */
        && data != nullptr) {
        // Xlib returns format 32 data as an array of C longs, whatever the size of a long, hence
        // the cast to unsigned long. A property of another type comes back with a count of 0,
        // which leaves the result empty.
        if (format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
        }
        // The values are copied by now; the buffer belongs to Xlib and must be released with
        // XFree.
        XFree(data);
    }
    return values;
}

// The same, waiting up to two seconds for a property that another connection set.
std::vector<unsigned long> awaitProperty(unsigned long window, const char* name, Atom wanted) {
    // Reads once before the first sleep, then every 20 ms. When the deadline passes it returns the
    // empty list, so the caller has to check the size before indexing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::vector<unsigned long> values = property(window, name, wanted);
    while (values.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        values = property(window, name, wanted);
    }
    return values;
}

// Returns the instance name first and the class name second, or two empty strings when the window
// has no class hint. The strings are copied before Xlib's own are freed.
std::pair<std::string, std::string> windowClass(unsigned long window) {
    testing_support::XConnection x;
    XClassHint hint{};
    std::pair<std::string, std::string> names;
    if (XGetClassHint(x.get(), window, &hint) != 0) {
        names = {hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return names;
}

// The log and isOpen together show which window holds the single claim. The claim passes on only
// when its holder is destroyed: second and third are refused while first lives, and next opens
// after the reset.
TEST(Window, OnlyOneWindowOpensAtATime) {
    auto first = std::make_unique<Window>(vorn::Vector<unsigned int>{320, 240}, "first");
    EXPECT_EQ(logMessages().back(), "Opening Window");
    EXPECT_TRUE(first->SFMLWindow().isOpen());

    {
        Window second({200, 100}, "second");
        EXPECT_EQ(logMessages().back(), "Window already exists");
        EXPECT_FALSE(second.SFMLWindow().isOpen());
        sf::Event event;
        EXPECT_FALSE(second.pollEvent(event));
        // A refused window ignores a new caption but still reports the caption and size it was
        // constructed with.
        second.setCaption("changed");
        EXPECT_EQ(second.getCaption(), "second");
        EXPECT_EQ(second.getSize(), (vorn::Vector<unsigned int>{200, 100}));
    }
    // Counted after second is gone, so the one extra message expected below is the refusal of
    // third, and its destruction adds none.
    const auto logged = logMessages().size();
    // Destroying the refused window left the first one's claim alone.
    {
        Window third({200, 100}, "third");
        EXPECT_EQ(logMessages().back(), "Window already exists");
        EXPECT_FALSE(third.SFMLWindow().isOpen());
    }
    EXPECT_EQ(logMessages().size(), logged + 1) << "destroying a refused window logs nothing";

    first.reset();
    EXPECT_EQ(logMessages().back(), "Closing Window");

    Window next({320, 240}, "next");
    EXPECT_EQ(logMessages().back(), "Opening Window");
    EXPECT_TRUE(next.SFMLWindow().isOpen());
}

TEST(Window, CaptionBecomesTheTitle) {
    Window window({320, 240}, "first caption");
    EXPECT_EQ(window.getCaption(), "first caption");
    EXPECT_EQ(windowTitle(testing_support::windowId(window)), "first caption");

    window.setCaption("Quillmere");
    EXPECT_EQ(window.getCaption(), "Quillmere");
    // The new title waits in the window's connection until it next talks to the server.
    sf::Event event;
    // Polls until the queue is empty; the events themselves don't matter here, only the traffic
    // with the server that sends the title.
    while (window.pollEvent(event)) {
    }
    EXPECT_EQ(windowTitle(testing_support::windowId(window)), "Quillmere");
}

TEST(Window, SizeIsTheOneGiven) {
    Window window({320, 240}, "");
    EXPECT_EQ(window.getSize(), (vorn::Vector<unsigned int>{320, 240}));
    EXPECT_EQ(window.SFMLWindow().getSize(), (sf::Vector2u{320, 240}));

    window.setSize({400, 300});
    EXPECT_EQ(window.getSize(), (vorn::Vector<unsigned int>{400, 300}));
}

// X ends the program on a side of 0 pixels, and carries each side in 16 bits: a size outside
// that is refused with its value named, before anything is opened or changed. The sides at the
// edges of the range are taken.
TEST(Window, SizeOutsideWhatXCarriesIsRefused) {
    using Size = vorn::Vector<unsigned int>;
    const std::vector<Size> refused{{0, 0}, {0, 240}, {320, 0}, {65536, 240}, {320, 70000}};
    const auto expectRefusal = [](const std::function<void()>& attempt, const std::string& call,
                                  Size size) {
        const std::string named = std::to_string(size.x) + " x " + std::to_string(size.y);
        try {
            attempt();
            ADD_FAILURE() << call << " took " << named;
        } catch (const std::invalid_argument& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with(call + ": ")) << message;
            EXPECT_NE(message.find(named + " pixels"), std::string::npos) << message;
        }
    };
    const std::size_t logged = logMessages().size();
    for (const Size size : refused) {
        expectRefusal([size] { Window window(size, "refused"); }, "vorn::Window", size);
    }
    EXPECT_EQ(logMessages().size(), logged) << "a refused window logged or opened";

    // None of them took the one window's place.
    Window window({320, 240}, "taken");
    ASSERT_TRUE(window.SFMLWindow().isOpen());
    for (const Size size : refused) {
        expectRefusal([&window, size] { window.setSize(size); }, "vorn::Window::setSize", size);
        EXPECT_EQ(window.getSize(), (Size{320, 240}));
    }
    for (const Size size : {Size{1, 1}, Size{65535, 16}}) {
        window.setSize(size);
        EXPECT_EQ(window.getSize(), size);
    }
}

// flipDisplay shows the frame and then clears for the next one, so a capture taken right after a
// flip reads the background colour.
TEST(Window, FlipClearsToTheBackgroundColour) {
    Window window({64, 48}, "");
    window.flipDisplay();
    EXPECT_EQ(captureWindow(window).getPixel(10, 10), sf::Color::Black) << "black from the start";

    const struct {
        float r, g, b;
        sf::Color expected;
    } rows[] = {
        {1.0f, 0.5f, 0.0f, {255, 127, 0}},
        {0.2f, 0.4f, 0.6f, {51, 102, 153}},
        {0.0f, 0.0f, 0.0f, {0, 0, 0}},
        // Outside [0, 1] a channel keeps the low 8 bits of the truncated product.
        {1.5f, -0.1f, 0.999f, {126, 231, 254}},
    };
    // Each channel is multiplied by 255 and truncated: 0.5 gives 127.5, so 127. For the last row,
    // 1.5 gives 382, and 382 - 256 = 126; -0.1 gives -25, and 256 - 25 = 231.
    for (const auto& row : rows) {
        window.setBackgroundColor(row.r, row.g, row.b, 1.0f);
        window.flipDisplay();
        const sf::Color pixel = captureWindow(window).getPixel(10, 10);
        // Rebuilding the colour from three channels sets its alpha to 255, so the alpha of the
        // capture has no say in the comparison.
        EXPECT_EQ((sf::Color{pixel.r, pixel.g, pixel.b}), row.expected)
            << row.r << ", " << row.g << ", " << row.b;
    }

    window.setBackgroundColor(sf::Color(10, 20, 30));
    sf::RectangleShape shape({20, 20});
    shape.setFillColor(sf::Color::Red);
    // Drawn without a flip, the square covers (5, 5) but not (40, 40), so the two points checked
    // after the flip tell a cleared drawing from an untouched background.
    window.SFMLWindow().draw(shape);
    EXPECT_EQ(captureWindow(window).getPixel(5, 5), sf::Color::Red);
    window.flipDisplay();
    // The next frame starts on the background colour, with the last frame's drawing gone.
    EXPECT_EQ(captureWindow(window).getPixel(5, 5), sf::Color(10, 20, 30));
    EXPECT_EQ(captureWindow(window).getPixel(40, 40), sf::Color(10, 20, 30));
}

TEST(Window, FramesAreLimitedToSixtyASecond) {
    Window window({64, 48}, "");
    // One flip before the timer starts, so that the measured time covers only the 30 flips of the
    // loop. Only a lower bound is checked, and a slow machine cannot fail it.
    window.flipDisplay();
    vorn::Timer timer;
    timer.start();
    constexpr int frames = 30;
    for (int frame = 0; frame < frames; ++frame) {
        window.flipDisplay();
    }
    // 30 frames at 60 a second take half a second; allow for the limiter's rounding.
    EXPECT_GE(timer.getTime<std::chrono::milliseconds>(), 450u);
}

TEST(Window, PollEventDeliversTheWindowsEvents) {
    Window window({320, 240}, "");
    testing_support::typeKeys({"a"}, testing_support::windowId(window));
    bool keyArrived = false;
    // The key press travels through the X server and may arrive some frames later. Each pass
    // empties the queue and then flips, and the frame limit makes the 200 passes last a little
    // over three seconds at most. Once set, keyArrived stays true through later events.
    for (int attempt = 0; attempt < 200 && !keyArrived; ++attempt) {
        sf::Event event;
        while (window.pollEvent(event)) {
            keyArrived = keyArrived ||
                         (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::A);
        }
        window.flipDisplay();
    }
    EXPECT_TRUE(keyArrived);
}

// Each axis is half the space left over, and never below 0. On 1920 x 1080 that is (1920 - 800) /
// 2 = 560 and (1080 - 600) / 2 = 240. On 1024 x 480 the height falls short, so y is 0 while x is
// still centred at 112. The sizes are unsigned, so a plain subtraction would wrap there instead of
// going negative.
TEST(Window, OpensCentredOnTheScreenWithItsCornerOnIt) {
    struct Case {
        vorn::Vector<unsigned int> screen;
        vorn::Vector<int> corner;
    };
    // An 800 x 600 window on each screen.
    const Case cases[] = {
        {{1920, 1080}, {560, 240}}, {{1366, 768}, {283, 84}}, {{1280, 1024}, {240, 212}},
        {{800, 600}, {0, 0}},       {{640, 480}, {0, 0}},     {{1024, 480}, {112, 0}},
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Window::centredOn(c.screen, {800, 600}), c.corner)
            << c.screen.x << " x " << c.screen.y;
    }

    // The table tests the calculation alone; this part checks that a real window is placed where
    // centredOn says for the size of the actual screen.
    Window window({320, 240}, "placed");
    testing_support::XConnection x;
    const vorn::Vector<unsigned int> screen(
        static_cast<unsigned int>(DisplayWidth(x.get(), DefaultScreen(x.get()))),
        static_cast<unsigned int>(DisplayHeight(x.get(), DefaultScreen(x.get()))));
    const vorn::Vector<int> expected = Window::centredOn(screen, {320, 240});
    const sf::Vector2i corner = window.SFMLWindow().getPosition();
    EXPECT_EQ((vorn::Vector<int>{corner.x, corner.y}), expected)
        << "on a screen of " << screen.x << " x " << screen.y;
}

TEST(Window, IdentityTellsTheDesktopWhoseWindowItIs) {
    // A picture whose every pixel differs, so that any mix-up of rows or channels shows.
    const auto colour = [](unsigned int x, unsigned int y) {
        // Red follows the column and green the row, so each pixel of the 12 x 6 picture is unique.
        // Alpha runs from 255 down to 239, which would also expose an icon sent without its
        // transparency.
        return sf::Color(static_cast<sf::Uint8>(10 * x), static_cast<sf::Uint8>(20 * y), 77,
                         static_cast<sf::Uint8>(255 - x - y));
    };
    const std::string icon = testing_support::writePicture("icon.png", 12, 6, colour);
    Window window({320, 240}, "identified");
    const unsigned long id = testing_support::windowId(window);

    window.setIdentity("quillmere", "Quillmere", icon);

    EXPECT_EQ(windowClass(id), (std::pair<std::string, std::string>{"quillmere", "Quillmere"}));
    EXPECT_EQ(property(id, "_NET_WM_PID", XA_CARDINAL),
              (std::vector<unsigned long>{static_cast<unsigned long>(getpid())}));
    // The icon property holds the width, the height and then one value for each pixel, row by row:
    // 2 + 72 = 74 values. The size is asserted, not just expected, because the code below indexes
    // into the list.
    std::vector<unsigned long> pixels = awaitProperty(id, "_NET_WM_ICON", XA_CARDINAL);
    ASSERT_EQ(pixels.size(), 2u + 12u * 6u);
    // Xlib hands 32-bit values over as longs, sign-extended.
    for (unsigned long& value : pixels) {
        // Every alpha here is at least 239, so the top bit of each 32-bit pixel is set and, where
        // a long has 64 bits, the upper half arrives filled with ones. The mask removes them
        // before comparing.
        value &= 0xFFFFFFFFUL;
    }
    EXPECT_EQ(pixels[0], 12u);
    EXPECT_EQ(pixels[1], 6u);
    for (unsigned int y = 0; y < 6; ++y) {
        for (unsigned int x = 0; x < 12; ++x) {
            const sf::Color c = colour(x, y);
            // Widened before shifting, since an 8-bit channel would otherwise be promoted to int,
            // and 255 << 24 does not fit in a 32-bit one.
            const unsigned long argb = static_cast<unsigned long>(c.a) << 24 |
                                       static_cast<unsigned long>(c.r) << 16 |
                                       static_cast<unsigned long>(c.g) << 8 | c.b;
            // The pixel at x = 3, y = 2 is at index 2 + 24 + 3 = 29.
            EXPECT_EQ(pixels[2 + y * 12 + x], argb) << x << ", " << y;
        }
    }
}

// Two kinds of bad icon, one with an oversized header and one that does not exist, must have the
// same outcome: class and name are still set, no icon property appears, and the error output names
// the path.
TEST(Window, IdentityWithoutAnIconKeepsTheDesktopsOwn) {
    const std::string huge = testing_support::mediaPath("huge-icon.png");
    {
        // A PNG signature and a header that declares 20000 x 20000 pixels, and nothing else.
        std::ofstream file(huge, std::ios::binary);
        // The length is passed explicitly because the data contains zero bytes, at which a plain
        // string write would stop. It is 8 bytes of signature, 4 of length, 4 of chunk name and 13
        // of header fields, 29 in all.
        file.write("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x4E\x20\0\0\x4E\x20\x08\x06\0\0\0", 29);
    }
    const std::string missing = testing_support::mediaPath("no-icon.png");
    for (const std::string& path : {huge, missing}) {
        Window window({320, 240}, "no icon");
        const unsigned long id = testing_support::windowId(window);
        ::testing::internal::CaptureStderr();
        window.setIdentity("quillmere", "Quillmere", path);
        // Ends the capture before the checks, so that their own failure messages are not
        // swallowed.
        const std::string errors = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(windowClass(id), (std::pair<std::string, std::string>{"quillmere", "Quillmere"}))
            << path;
        EXPECT_TRUE(property(id, "_NET_WM_ICON", XA_CARDINAL).empty()) << path;
        EXPECT_NE(errors.find(path), std::string::npos)
            << "the reason names " << path << ": " << errors;
    }

    // A window that did not open takes no identity (and does not touch the open one's).
    Window first({320, 240}, "first");
    Window second({200, 100}, "second");
    second.setIdentity("other", "Other", missing);
    EXPECT_EQ(windowClass(testing_support::windowId(first)).second, "first")
        << "SFML's own class, the first caption";
}

} // namespace
