/*
 * Checks what a newly built camera starts with. Its origin comes from half the window size at the
 * moment of construction, or is the top-left corner while no window exists, and its position and
 * scale start neutral. Both tests share the one window of the process, so the windowless test has
 * to come first; the other opens the window, resizes it and puts the size back before it ends.
 */
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

#include "Support/Scene.hpp"
#include "Support/VornPrinters.hpp"

#include <gtest/gtest.h>

namespace {

using vorn::Vector;

// Must run before anything in this process opens the window.
TEST(CameraWithoutWindow, PivotsAboutTheTopLeftCorner) {
    ASSERT_FALSE(vorn::Game::window()) << "the window was opened before this test";

    const vorn::Camera camera;

    EXPECT_EQ(camera.getOrigin(), (Vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(camera.getPos(), (Vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(camera.getRotation(), 0.0f);
    EXPECT_EQ(camera.getScale(), (Vector<float>{1.0f, 1.0f}));
}

TEST(CameraWithWindow, OriginIsTheWindowCentreInWholePixels) {
    testing_support::openGameWindow();
    auto& window = vorn::Game::window();
    struct Case {
        Vector<unsigned int> windowSize;
        Vector<float> origin;
    };
    // Odd sizes show that the halves are cut to whole pixels: 801 / 2 gives 400, not 400.5.
    const Case cases[] = {
        {{800, 600}, {400, 300}},
        {{801, 601}, {400, 300}},
        {{640, 481}, {320, 240}},
    };
    for (const Case& c : cases) {
        window->setSize(c.windowSize);
        const vorn::Camera camera;
        EXPECT_EQ(camera.getOrigin(), c.origin);
        EXPECT_EQ(camera.getPos(), (Vector<float>{0.0f, 0.0f}));
        EXPECT_EQ(camera.getScale(), (Vector<float>{1.0f, 1.0f}));
    }
    window->setSize({testing_support::windowWidth, testing_support::windowHeight});

    // Fixed at construction: a later change of the window leaves a camera alone.
    const vorn::Camera camera;
    window->setSize({200, 100});
    EXPECT_EQ(camera.getOrigin(), (Vector<float>{400, 300}));
    window->setSize({testing_support::windowWidth, testing_support::windowHeight});
}

} // namespace
