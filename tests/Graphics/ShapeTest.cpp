// Rectangles and circles: placed through their owner's transform and the camera exactly as an
// image is, sized for their owner's hit box, left out of a draw only when nothing of them (their
// outline included) can show, and refusing sizes that make no shape.
#include "Support/GameFrames.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/Scene.hpp"

#include <Vorn/Graphics/CircleShape.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Graphics/RectangleShape.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing_support::differingPixels;
using testing_support::litPixels;
using vorn::Vector;

// Each test gets the game window before it draws. Culling is one switch shared by the whole
// program, and the tests set it through captureWith, at times to false, so it is turned back on
// afterwards lest one test change how the next one draws.
class ShapeTest : public testing::Test {
protected:
    void SetUp() override { testing_support::openGameWindow(); }
    void TearDown() override { vorn::Image::setCulling(true); }
};

// `parentRotation` turns the owner's transform and `cameraRotation` the view, both in degrees.
// They are separate so that a fault in either step shows by itself.
struct PlacementCase {
    const char* name;
    Vector<float> cameraPos;
    float cameraRotation;
    float cameraScale;
    float parentRotation;
};

// A white rectangle and a white picture of the same size, given the same transform, parent and
// camera, light the same pixels.
TEST_F(ShapeTest, RectangleLandsWhereAnImageOfItsSizeLands) {
    const std::string white = testing_support::writePicture("shape-white.png", 24, 10);
    const PlacementCase cases[] = {
        {"plain", {0.0f, 0.0f}, 0.0f, 1.0f, 0.0f},
        {"parent turned", {0.0f, 0.0f}, 0.0f, 1.0f, 90.0f},
        {"camera moved and zoomed", {-40.0f, 25.0f}, 0.0f, 2.0f, 0.0f},
        {"camera turned and zoomed out, parent turned", {30.0f, -20.0f}, 33.0f, 0.5f, 45.0f},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        vorn::Camera camera;
        camera.setPos(c.cameraPos);
        camera.setRotation(c.cameraRotation);
        camera.setScale(c.cameraScale);
        const vorn::Transform parent({300.0f, 200.0f}, c.parentRotation, {0.0f, 0.0f},
                                     {1.0f, 1.0f});

        vorn::Image image(white);
        vorn::RectangleShape rectangle({24.0f, 10.0f});
        // The list's type is spelled out because the two pointers differ in type and would not
        // deduce to a common one. Going through Graphic gives both objects the very same calls.
        for (vorn::Graphic* graphic : std::initializer_list<vorn::Graphic*>{&image, &rectangle}) {
            graphic->setPos({40.0f, 10.0f});
            graphic->setRotation(20.0f);
            // (12, 5) is the middle of the 24 x 10 area. With a turn and a scale that differs
            // between the axes, applying origin, scale and rotation in the wrong order would move
            // or skew the result.
            graphic->setOrigin({12.0f, 5.0f});
            graphic->setScale({3.0f, 2.0f});
        }
        testing_support::clearWindow();
        image.draw(parent, camera);
        const sf::Image ofImage = testing_support::captureWindow();
        // Without this second clear, the image's pixels would still be there in the rectangle's
        // capture and could hide a rectangle that drew nothing.
        testing_support::clearWindow();
        rectangle.draw(parent, camera);
        const sf::Image ofRectangle = testing_support::captureWindow();

        // Two black windows would agree with each other, so the rectangle must first be seen to
        // draw.
        EXPECT_GT(litPixels(ofRectangle), 100);
        EXPECT_EQ(testing_support::boundsWhere(ofRectangle, testing_support::isLit),
                  testing_support::boundsWhere(ofImage, testing_support::isLit));
        // The bounds must match exactly, but a textured and a plain quad may round single edge
        // pixels differently, so 2% may differ. In the plain case 72 x 20 = 1440 pixels are lit,
        // which allows 28.
        EXPECT_LE(differingPixels(ofRectangle, ofImage), litPixels(ofImage) / 50);
    }
}

TEST_F(ShapeTest, FirstShapeGivesItsEntityAHitBoxOfItsSizeWithoutTheOutline) {
    vorn::World world;
    const auto boxed = world.makeEntity<vorn::Entity>(Vector<float>(10.0f, 10.0f));
    // The outline is set after the shape has been made, so this also shows that a later change of
    // outline leaves the hit box at 64 x 32.
    boxed->makeGraphic<vorn::RectangleShape>(Vector<float>(64.0f, 32.0f))
        ->setOutlineThickness(5.0f);
    EXPECT_EQ(boxed->getHitbox(), (vorn::Rect<double>{0.0, 0.0, 64.0, 32.0}));

    const auto round = world.makeEntity<vorn::Entity>(Vector<float>(10.0f, 10.0f));
    const auto circle = round->makeGraphic<vorn::CircleShape>(12.5f);
    // The box spans the diameter, 2 * 12.5 = 25, with its corner at zero; the centred origin below
    // is half of that on each axis.
    EXPECT_EQ(round->getHitbox(), (vorn::Rect<double>{0.0, 0.0, 25.0, 25.0}));
    circle->centreOrigin();
    EXPECT_EQ(circle->getOrigin(), Vector<float>(12.5f, 12.5f));
}

TEST_F(ShapeTest, DrawnByItsEntityInItsColoursAndNotWhenHidden) {
    vorn::World world;
    world.camera.setPos({100.0f, 0.0f});
    const auto entity = world.makeEntity<vorn::Entity>(Vector<float>(200.0f, 100.0f));
    const auto rectangle = entity->makeGraphic<vorn::RectangleShape>(Vector<float>(40.0f, 20.0f));
    rectangle->setFillColor(sf::Color::Red);
    rectangle->setOutlineColor(sf::Color::Blue);
    rectangle->setOutlineThickness(4.0f);
    EXPECT_EQ(rectangle->getFillColor(), sf::Color::Red);
    EXPECT_EQ(rectangle->getOutlineColor(), sf::Color::Blue);
    EXPECT_EQ(rectangle->getOutlineThickness(), 4.0f);
    world.update();

    // The switch for culling sits on Image but governs shapes too, so it is the one passed here.
    const sf::Image drawn = testing_support::captureWith(world, vorn::Image::setCulling, true);
    // The camera shows the world from x = 100 on: the fill spans (100, 100)-(140, 120) on the
    // window, and the outline four pixels round it.
    EXPECT_EQ(drawn.getPixel(120, 110), sf::Color::Red);
    // x = 98 lies in the left band of the outline, from 96 to 100, and y = 122 below lies in the
    // bottom band, from 120 to 124.
    EXPECT_EQ(drawn.getPixel(98, 110), sf::Color::Blue);
    EXPECT_EQ(drawn.getPixel(120, 122), sf::Color::Blue);
    // The outline adds four pixels on both sides: 40 + 8 = 48 wide and 20 + 8 = 28 high, starting
    // at 100 - 4 = 96. Any stray pixel outside the shape would widen these bounds.
    EXPECT_EQ(
        testing_support::boundsWhere(drawn, [](sf::Color c) { return c != sf::Color::Black; }),
        sf::IntRect(96, 96, 48, 28));

    rectangle->setVisible(false);
    EXPECT_EQ(litPixels(testing_support::captureWith(world, vorn::Image::setCulling, true)), 0);
}

// Culling by the area alone would drop this shape. The area spans x from -30 to -10, and the
// outline of 15 carries it to 5, so x = 2 must be green and x = 6 black.
TEST_F(ShapeTest, OutlineReachingIntoTheWindowIsDrawnThoughTheAreaLiesOutside) {
    vorn::World world;
    const auto entity = world.makeEntity<vorn::Entity>(Vector<float>(-30.0f, 300.0f));
    const auto rectangle = entity->makeGraphic<vorn::RectangleShape>(Vector<float>(20.0f, 20.0f));
    rectangle->setFillColor(sf::Color::Red);
    rectangle->setOutlineColor(sf::Color::Green);
    // The area ends 10 pixels left of the window; the outline reaches 5 pixels into it.
    rectangle->setOutlineThickness(15.0f);
    world.update();

    const sf::Image drawn = testing_support::captureWith(world, vorn::Image::setCulling, true);
    EXPECT_EQ(drawn.getPixel(2, 310), sf::Color::Green);
    EXPECT_EQ(drawn.getPixel(6, 310), sf::Color::Black);
}

// Shapes strewn over the window, across its edges and just outside them, turned, scaled and
// outlined: culling must leave out only what draws no pixel.
TEST_F(ShapeTest, ScatteredShapesDrawTheSamePixelsWithAndWithoutCulling) {
    const vorn::Vector<float> cameraScales[] = {{1.0f, 1.0f}, {2.0f, 2.0f}, {0.5f, 0.5f}};
    for (const Vector<float> scale : cameraScales) {
        SCOPED_TRACE(scale.x);
        vorn::World world;
        world.camera.setScale(scale);
        // Only the zoomed-out round turns the camera, so the visible part of the world is then a
        // tilted rectangle and not one aligned with the axes.
        world.camera.setRotation(scale.x == 0.5f ? 33.0f : 0.0f);
        // The generator starts from the same seed in every round, so each camera sees the same 600
        // shapes and a failure can be repeated. Adding or removing a draw of a random number
        // changes every shape after it.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-80.0f, 880.0f);
        std::uniform_real_distribution<float> y(-80.0f, 680.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 600; ++i) {
            const auto entity = world.makeEntity<vorn::Entity>(Vector<float>(x(rng), y(rng)));
            entity->setRotation(360.0f * unit(rng));
            // A pointer to the base class lets rectangles and circles share the settings that
            // follow.
            vorn::observing_ptr<vorn::Shape> shape;
            if (i % 2 == 0) {
                shape = entity->makeGraphic<vorn::RectangleShape>(
                    Vector<float>(2.0f + 20.0f * unit(rng), 2.0f + 10.0f * unit(rng)));
            } else {
                shape = entity->makeGraphic<vorn::CircleShape>(1.0f + 8.0f * unit(rng));
            }
            shape->setFillColor(sf::Color(200, static_cast<sf::Uint8>(255 * unit(rng)), 90));
            shape->setOutlineColor(sf::Color(90, 90, 250));
            // About three in ten shapes get no outline. The rest get from -1 to 5, a draw of 0.5
            // giving 2, so negative thicknesses are covered as well as outlines that reach past
            // the area.
            shape->setOutlineThickness(unit(rng) < 0.3f ? 0.0f : 6.0f * unit(rng) - 1.0f);
            shape->setOrigin({10.0f * unit(rng), 5.0f * unit(rng)});
            shape->setScale({0.5f + 2.0f * unit(rng), 0.5f + 2.0f * unit(rng)});
        }
        world.update();

        // Both captures are of the same world with no update between them, so culling is the only
        // thing that differs.
        const sf::Image culled = testing_support::captureWith(world, vorn::Image::setCulling, true);
        const sf::Image everything =
            testing_support::captureWith(world, vorn::Image::setCulling, false);
        // This guards against an empty scene, in which the comparison below would hold without
        // testing anything.
        EXPECT_GT(litPixels(everything), 10000);
        // No tolerance is given, unlike in the comparison with an image: the same shapes are drawn
        // by the same code both times, so a single differing pixel means that something visible
        // was left out.
        EXPECT_EQ(differingPixels(culled, everything), 0);
    }
}

TEST_F(ShapeTest, SizesThatMakeNoShapeAreRefusedNamingTheValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // `named` is the text the message must contain, so that whoever reads the error sees the value
    // that was refused.
    struct Refusal {
        const char* name;
        std::function<void()> make;
        const char* named;
    };
    const std::vector<Refusal> refusals = {
        {"negative width",
         [] {
             vorn::RectangleShape({-1.0f, 5.0f});
         },
         "-1.0"},
        {"height not a number",
         [nan] {
             vorn::RectangleShape({1.0f, nan});
         },
         "nan"},
        {"resized to an endless width",
         [infinity] {
             // The shape is first made with a valid size, so the exception can come only from
             // setSize, which has to check its argument just as the constructor does.
             vorn::RectangleShape({1.0f, 1.0f}).setSize({infinity, 1.0f});
         },
         "inf"},
        {"negative radius", [] { vorn::CircleShape(-2.5f); }, "-2.5"},
        {"two points", [] { vorn::CircleShape(3.0f, 2); }, "2 points"},
        {"outline not a number", [nan] { vorn::CircleShape(3.0f).setOutlineThickness(nan); },
         "nan"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        try {
            refusal.make();
            // Reached only when `make` returns normally. An exception of another type is not
            // caught below; it leaves the test, and GoogleTest reports it as a failure.
            ADD_FAILURE() << "nothing was thrown";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(refusal.named), std::string::npos)
                << error.what();
        }
    }
}

} // namespace
