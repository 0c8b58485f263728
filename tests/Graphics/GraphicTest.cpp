/*
 * Checks how a graphic's own placement, its parent's and the camera's combine into what is drawn,
 * and which state a new, copied or assigned graphic carries. A table of cases calls the static
 * transform directly and reads the result back from an sf::Transformable, while a second test goes
 * through Entity::draw and compares what a probe graphic recorded. The fixture's set-up runs once,
 * before the first of these tests.
 */
#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>

#include "Support/ProbeGraphic.hpp"
#include "Support/Scene.hpp"
#include "Support/VornPrinters.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::ProbeGraphic;
using vorn::Vector;

// The fields stand in the order in which setTransform is given them, and the table fills them by
// position. Three of them share a type, so reordering them would still compile and quietly swap,
// say, origin and scale.
struct Placement {
    Vector<float> pos;
    float rotation;
    Vector<float> origin;
    Vector<float> scale;
};

// sf::Transformable keeps rotations in [0, 360).
float normalised(float degrees) {
    // std::fmod keeps the sign of its dividend, so a negative angle needs one turn added: -60
    // stays -60 here and becomes 300 below, while 450 becomes 90.
    const float turned = std::fmod(degrees, 360.0f);
    return turned < 0.0f ? turned + 360.0f : turned;
}

void expectNear(Vector<float> actual, Vector<float> expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

class GraphicTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::openGameWindow(); }
};

// A relative graphic is turned about its parent and shifted by the parent's position. The camera's
// position is then subtracted, and the rest is scaled and turned about the camera's origin. In
// "zoom after the move", (460, 320) less (50, 20) is (410, 300), 10 right of the centre; doubled,
// that gives (420, 300). Rotations add up and scales multiply.
TEST_F(GraphicTest, TransformChainCombinesGraphicParentAndCamera) {
    struct Case {
        const char* what;
        Placement graphic;
        // When this is false the parent must have no effect: the second case stays at (10, 0)
        // although its parent stands at (100, 100), turned by 90.
        bool relative;
        Vector<float> parentPos;
        float parentRotation;
        Placement camera;
        Vector<float> pos;
        float rotation;
        Vector<float> scale;
    };
    const Vector<float> centre{400, 300};
    const Vector<float> one{1, 1};
    const Vector<float> zero{0, 0};
    // clang-format off
    const Case cases[] = {
        {"turned with its parent", {{10, 0}, 5, zero, one}, true, {100, 100}, 90, {zero, 0, centre, one},
         {100, 110}, 95, one},
        {"in world coordinates", {{10, 0}, 5, zero, one}, false, {100, 100}, 90, {zero, 0, centre, one},
         {10, 0}, 5, one},
        {"parent turned backwards", {{0, 10}, 30, zero, one}, true, {0, 0}, -90, {zero, 0, centre, one},
         {10, 0}, -60, one},
        {"camera moved", {{60, 30}, 0, zero, one}, false, zero, 0, {{50, 20}, 0, centre, one}, {10, 10}, 0,
         one},
        {"zoom keeps the centre", {{400, 300}, 0, zero, one}, false, zero, 0, {zero, 0, centre, {2, 2}},
         {400, 300}, 0, {2, 2}},
        {"zoom doubles distances from the centre", {{410, 300}, 0, zero, one}, false, zero, 0,
         {zero, 0, centre, {2, 2}}, {420, 300}, 0, {2, 2}},
        {"zoom after the move", {{460, 320}, 0, zero, one}, false, zero, 0, {{50, 20}, 0, centre, {2, 2}},
         {420, 300}, 0, {2, 2}},
        {"camera turned about the centre", {{500, 300}, 10, zero, one}, false, zero, 0,
         {zero, 90, centre, one}, {400, 400}, 100, one},
        {"camera moved and turned", {{460, 320}, 0, zero, one}, false, zero, 0, {{50, 20}, 90, centre, one},
         {400, 310}, 90, one},
        {"camera pivoting on the corner", {{10, 10}, 0, zero, one}, false, zero, 0, {zero, 0, zero, {2, 2}},
         {20, 20}, 0, {2, 2}},
        {"uneven scales multiply", {{0, 0}, 0, {4, 6}, {1.5f, 0.5f}}, false, zero, 0,
         {zero, 0, zero, {2, 3}}, {0, 0}, 0, {3, 1.5f}},
    };
    // clang-format on
    for (const Case& c : cases) {
        ProbeGraphic graphic(Vector<float>{1.0f, 1.0f});
        graphic.setTransform(
            {c.graphic.pos, c.graphic.rotation, c.graphic.origin, c.graphic.scale});
        graphic.setRelativeToParent(c.relative);
        vorn::Camera camera;
        camera.setTransform({c.camera.pos, c.camera.rotation, c.camera.origin, c.camera.scale});
        sf::Transformable target;

        vorn::Graphic::transform(&graphic, c.parentPos, c.parentRotation, camera, target);

        expectNear({target.getPosition().x, target.getPosition().y}, c.pos, c.what);
        EXPECT_NEAR(target.getRotation(), normalised(c.rotation), 1e-3) << c.what;
        expectNear({target.getScale().x, target.getScale().y}, c.scale, c.what);
        // The origin stays in the graphic's own units: (4, 6) comes back unchanged even where the
        // camera scales by (2, 3).
        expectNear({target.getOrigin().x, target.getOrigin().y}, c.graphic.origin, c.what);
    }
}

TEST_F(GraphicTest, ParentOriginAndScaleDoNotReachItsGraphics) {
    const auto drawnBy = [](Vector<float> parentOrigin, Vector<float> parentScale) {
        vorn::Entity parent(Vector<float>{100.0f, 50.0f});
        parent.setRotation(30.0f);
        parent.setOrigin(parentOrigin);
        parent.setScale(parentScale);
        auto probe = parent.makeGraphic<ProbeGraphic>(Vector<float>{8.0f, 8.0f});
        probe->setPos({10.0f, 5.0f});
        parent.draw(vorn::Camera());
        // The lambda returns by value, so the matrix is copied out before the parent goes out of
        // scope.
        return probe->drawn.getTransform();
    };

    const sf::Transform plain = drawnBy({0.0f, 0.0f}, {1.0f, 1.0f});
    const sf::Transform fancy = drawnBy({5.0f, 5.0f}, {3.0f, 3.0f});

    // Position and rotation are the same in both runs, so a difference in one of the 16 elements
    // can only come from the parent's origin or scale.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(fancy.getMatrix()[i], plain.getMatrix()[i]) << "matrix element " << i;
    }
}

TEST_F(GraphicTest, CentreOriginHalvesTheSize) {
    // The odd height shows that the half is not rounded: 33 gives 16.5.
    ProbeGraphic graphic(Vector<float>{64.0f, 33.0f});
    graphic.centreOrigin();
    EXPECT_EQ(graphic.getOrigin(), (Vector<float>{32.0f, 16.5f}));
}

TEST_F(GraphicTest, NewGraphicIsVisibleRelativeAndAtRest) {
    ProbeGraphic graphic(Vector<float>{1.0f, 1.0f});
    EXPECT_TRUE(graphic.isVisible());
    EXPECT_TRUE(graphic.isRelativeToParent());
    EXPECT_EQ(graphic.getPos(), (Vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(graphic.getScale(), (Vector<float>{1.0f, 1.0f}));

    // Copied before the changes below, so the copy must still be visible after them.
    ProbeGraphic copy(graphic);
    graphic.setVisible(false);
    graphic.setRelativeToParent(false);
    // Starts out visible and relative, so the false values checked below can only have come from
    // the assignment.
    ProbeGraphic assigned(Vector<float>{1.0f, 1.0f});
    assigned = graphic;
    EXPECT_TRUE(copy.isVisible());
    EXPECT_FALSE(assigned.isVisible());
    EXPECT_FALSE(assigned.isRelativeToParent());
}

} // namespace
