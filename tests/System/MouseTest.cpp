/*
 * Checks the static mouse state at three levels. Hand-built frames go through runFrame, which
 * resets Mouse and passes on the events, after which tests read buttons, wheel, movement and
 * counts. Tests with a camera or a world then check how the pointer maps into world coordinates
 * and onto an entity's hit box. The last ones send events to the open game window, or ask the X
 * server which cursor it shows. Mouse state, the window and the current world are shared by the
 * process, so the fixtures clear the mouse around each of their tests.
 */
#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Mouse.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include "Support/InputState.hpp"
#include "Support/Scene.hpp"

#include <SFML/Graphics/Transformable.hpp>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using vorn::Mouse;
using vorn::Vector;
using Button = sf::Mouse::Button;

namespace {

// One window event as the game loop passes it on.
struct MouseEvent {
    enum Kind { Move, Wheel, Press, Release, Enter, Leave } kind;
    // The meaning depends on the kind: `a` is x for a move, the delta for the wheel and the button
    // for a press or release, and `b` is y for a move. Enter and Leave use neither.
    int a = 0;
    int b = 0;
};

using Frame = std::vector<MouseEvent>;

// Short forms that fill in the right fields, so that a frame reads as a list of what the user did.
MouseEvent moveTo(int x, int y) { return {MouseEvent::Move, x, y}; }
MouseEvent wheel(int delta) { return {MouseEvent::Wheel, delta}; }
MouseEvent press(Button button) { return {MouseEvent::Press, button}; }
MouseEvent release(Button button) { return {MouseEvent::Release, button}; }

// The reset comes before the events because edges, movement, wheel and counts are measured from
// it. Events are passed on in their listed order, which matters where a later one replaces an
// earlier one, as with the wheel.
void runFrame(const Frame& events) {
    Mouse::reset();
    for (const MouseEvent& event : events) {
        switch (event.kind) {
        case MouseEvent::Move:
            Mouse::setPos(event.a, event.b);
            break;
        case MouseEvent::Wheel:
            Mouse::setWheelDelta(event.a);
            break;
        case MouseEvent::Press:
            Mouse::setButtonPressed(static_cast<Button>(event.a));
            break;
        case MouseEvent::Release:
            Mouse::setButtonReleased(static_cast<Button>(event.a));
            break;
        case MouseEvent::Enter:
            Mouse::setEntered();
            break;
        case MouseEvent::Leave:
            Mouse::setLeft();
            break;
        }
    }
}

// `up` is asked for separately and not taken as the opposite of `down`, since a button code out of
// range answers false to both.
struct ButtonState {
    bool down;
    bool up;
    bool pressed;
    bool released;
    bool operator==(const ButtonState&) const = default;
};

ButtonState stateOf(Button button) {
    return {Mouse::isButtonDown(button), Mouse::isButtonUp(button), Mouse::isButtonPressed(button),
            Mouse::isButtonReleased(button)};
}

// Reads the real buttons in the order of their codes, so a change to one that should have been
// left alone shows up in a comparison.
std::array<ButtonState, sf::Mouse::ButtonCount> snapshot() {
    std::array<ButtonState, sf::Mouse::ButtonCount> states{};
    for (int button = 0; button < sf::Mouse::ButtonCount; ++button) {
        states[static_cast<std::size_t>(button)] = stateOf(static_cast<Button>(button));
    }
    return states;
}

// Hiding or showing the pointer before there is a window must not fail, and must not open one
// either.
TEST(MouseWithoutWindowInNewProcess, SettingTheVisibilityDoesNothing) {
    // The game window is shared by the process, so once an earlier test has opened it this case
    // can no longer be tried.
    if (vorn::Game::window()) {
        GTEST_SKIP() << "the window is already open in this process";
    }
    Mouse::setVisibility(false);
    Mouse::setVisibility(true);
    EXPECT_FALSE(vorn::Game::window());
}

// Mouse state is static, so a button or position left by one test would reach the next without
// this clearing.
class MouseTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::clearMouse(); }
    void TearDown() override { testing_support::clearMouse(); }
};

struct EdgeCase {
    const char* name;
    std::vector<Frame> frames;
    std::vector<ButtonState> expected;
};

// As with keys, an edge compares the button at the end of two frames. A held button that is
// released and pressed again within one frame ends as it began and reads as held. Moves, other
// buttons and the pointer leaving the window must not disturb it.
TEST_F(MouseTest, ButtonEdgesCompareThisFrameWithTheLast) {
    const Button left = sf::Mouse::Left;
    // The fields are down, up, pressed and released, in that order.
    const ButtonState up{false, true, false, false};
    const ButtonState held{true, false, false, false};
    const ButtonState justPressed{true, false, true, false};
    const ButtonState justReleased{false, true, false, true};

    // clang-format off
    const std::vector<EdgeCase> cases = {
        {"press, then a quiet frame", {{press(left)}, {}}, {justPressed, held}},
        {"press, then a frame with only a move", {{press(left)}, {moveTo(3, 4)}}, {justPressed, held}},
        {"release, then a quiet frame", {{press(left)}, {release(left)}, {}}, {justPressed, justReleased, up}},
        {"press and release in one frame", {{press(left), release(left)}}, {up}},
        {"release and press of a held button in one frame", {{press(left)}, {release(left), press(left)}},
         {justPressed, held}},
        {"another button pressed while held", {{press(left)}, {press(sf::Mouse::Right)}}, {justPressed, held}},
        {"pointer leaving and entering keeps the button", {{press(left)}, {{MouseEvent::Leave}, {MouseEvent::Enter}}},
         {justPressed, held}},
    };
    // clang-format on

    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases end with the button still down, and each expects to begin with it up.
        testing_support::clearMouse();
        ASSERT_EQ(c.frames.size(), c.expected.size());
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            runFrame(c.frames[frame]);
            EXPECT_EQ(stateOf(left), c.expected[frame]);
        }
    }
}

// Covers the queries without an argument, which must hold for whichever button it is. Each button
// goes alone through press, hold, release and rest, so a query that passed over one of them would
// fail in that button's turn.
TEST_F(MouseTest, AnyButtonQueriesSeeEachOfTheFive) {
    for (int b = 0; b < sf::Mouse::ButtonCount; ++b) {
        SCOPED_TRACE(b);
        const auto button = static_cast<Button>(b);
        testing_support::clearMouse();
        EXPECT_FALSE(Mouse::isButtonDown());

        runFrame({press(button)});
        EXPECT_TRUE(Mouse::isButtonDown());
        EXPECT_TRUE(Mouse::isButtonPressed());
        EXPECT_FALSE(Mouse::isButtonReleased());

        // In the quiet frame the button is still down but no longer freshly pressed.
        runFrame({});
        EXPECT_TRUE(Mouse::isButtonDown());
        EXPECT_FALSE(Mouse::isButtonPressed());

        runFrame({release(button)});
        EXPECT_FALSE(Mouse::isButtonDown());
        EXPECT_FALSE(Mouse::isButtonPressed());
        EXPECT_TRUE(Mouse::isButtonReleased());

        runFrame({});
        EXPECT_FALSE(Mouse::isButtonReleased());
    }
}

// Any-button edges are judged button by button. If they compared "some button is down" between
// frames, the press of XButton2 would be lost behind the held Left, and so would its release.
TEST_F(MouseTest, AnyButtonPressedHoldsWhileAnotherIsHeld) {
    runFrame({press(sf::Mouse::Left)});
    runFrame({press(sf::Mouse::XButton2)});
    EXPECT_TRUE(Mouse::isButtonPressed());
    runFrame({release(sf::Mouse::XButton2)});
    EXPECT_FALSE(Mouse::isButtonPressed());
    EXPECT_TRUE(Mouse::isButtonReleased());
    EXPECT_TRUE(Mouse::isButtonDown());
}

// A later wheel event replaces an earlier one and is not added to it: 2 then -1 gives -1 where a
// sum would give 1, and -3 then 3 gives 3 where a sum would give 0. Moves leave the value alone.
TEST_F(MouseTest, WheelKeepsTheLatestEventOfTheFrame) {
    struct Row {
        Frame frame;
        int expected;
    };
    const std::vector<Row> rows = {
        {{wheel(1)}, 1},
        {{wheel(2), wheel(-1)}, -1},
        {{wheel(-3), wheel(3)}, 3},
        {{wheel(5), moveTo(1, 1)}, 5},
        {{moveTo(2, 2)}, 0},
        {{}, 0},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        testing_support::clearMouse();
        runFrame(rows[i].frame);
        EXPECT_EQ(Mouse::wheelDelta(), rows[i].expected);
        // The wheel is movement of one frame only.
        runFrame({});
        EXPECT_EQ(Mouse::wheelDelta(), 0);
    }
}

TEST_F(MouseTest, DeltaIsTheMovementOverTheFrame) {
    // The cleared pointer starts at (0, 0), so the first movement equals the position itself.
    runFrame({moveTo(10, 20)});
    EXPECT_EQ(Mouse::getPos(), (Vector<int>{10, 20}));
    EXPECT_EQ(Mouse::delta(), (Vector<int>{10, 20}));

    // Measured from the end of the last frame: (15, 18) minus (10, 20) is (5, -2). The stop at
    // (11, 25) on the way does not count.
    runFrame({moveTo(11, 25), moveTo(15, 18)});
    EXPECT_EQ(Mouse::getPos(), (Vector<int>{15, 18}));
    EXPECT_EQ(Mouse::delta(), (Vector<int>{5, -2}));

    // A frame without events: the pointer stays, and has not moved.
    runFrame({});
    EXPECT_EQ(Mouse::getPos(), (Vector<int>{15, 18}));
    EXPECT_EQ(Mouse::delta(), (Vector<int>{0, 0}));

    // There and back within one frame.
    runFrame({moveTo(40, 40), moveTo(15, 18)});
    // The frame starts and ends at (15, 18), so the movement is zero although two moves arrived,
    // and MouseMovement agrees.
    EXPECT_EQ(Mouse::delta(), (Vector<int>{0, 0}));
    EXPECT_FALSE(Mouse::MouseMovement()());

    // A frame with only a button event still counts as the pointer at rest.
    runFrame({press(sf::Mouse::Left)});
    EXPECT_EQ(Mouse::delta(), (Vector<int>{0, 0}));
}

// The conditions are made before the first frame, so each must look at the mouse when it is called
// and not when it is made.
TEST_F(MouseTest, ConditionsReadTheStateWhenCalled) {
    const Button right = sf::Mouse::Right;
    struct Row {
        const char* name;
        std::function<bool()> condition;
        // Results after each frame of `frames` below.
        std::vector<bool> expected;
    };
    // Frames: right pressed with a move and the wheel up; quiet; right released with the
    // wheel down; quiet.
    const std::vector<Frame> frames = {
        {press(right), moveTo(5, 5), wheel(1)}, {}, {release(right), wheel(-2)}, {}};
    // Each row gives one answer per frame. Press, release, movement and wheel hold for a single
    // frame, while ButtonDown and ButtonUp last until the button changes; Left is not touched, so
    // its ButtonUp is true throughout.
    const std::vector<Row> rows = {
        {"ButtonPress()", Mouse::ButtonPress(), {true, false, false, false}},
        {"ButtonPress(Right)", Mouse::ButtonPress(right), {true, false, false, false}},
        {"ButtonPress(Left)", Mouse::ButtonPress(sf::Mouse::Left), {false, false, false, false}},
        {"ButtonRelease()", Mouse::ButtonRelease(), {false, false, true, false}},
        {"ButtonRelease(Right)", Mouse::ButtonRelease(right), {false, false, true, false}},
        {"ButtonRelease(Middle)",
         Mouse::ButtonRelease(sf::Mouse::Middle),
         {false, false, false, false}},
        {"ButtonDown()", Mouse::ButtonDown(), {true, true, false, false}},
        {"ButtonDown(Right)", Mouse::ButtonDown(right), {true, true, false, false}},
        {"ButtonUp(Right)", Mouse::ButtonUp(right), {false, false, true, true}},
        {"ButtonUp(Left)", Mouse::ButtonUp(sf::Mouse::Left), {true, true, true, true}},
        {"MouseMovement()", Mouse::MouseMovement(), {true, false, false, false}},
        {"WheelUp()", Mouse::WheelUp(), {true, false, false, false}},
        {"WheelDown()", Mouse::WheelDown(), {false, false, true, false}},
        {"WheelMovement()", Mouse::WheelMovement(), {true, false, true, false}},
    };
    // The state is not cleared between frames, because the sequence builds on itself: right is
    // held in the second frame due to its press in the first.
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        runFrame(frames[frame]);
        for (const Row& row : rows) {
            EXPECT_EQ(row.condition(), row.expected[frame]) << row.name << " in frame " << frame;
        }
    }
}

// Buttons the arrays have no entry for. (Kept within what the button type can hold.)
const std::vector<int> outOfRangeButtons = {sf::Mouse::ButtonCount, sf::Mouse::ButtonCount + 1, 7};

TEST_F(MouseTest, ButtonsOutsideTheArraysLeaveEveryButtonUntouched) {
    runFrame({press(sf::Mouse::Left), press(sf::Mouse::XButton2), press(sf::Mouse::Middle)});
    // Left and XButton2 are now held, Middle has just been released and Right just pressed, so the
    // snapshot contains held buttons and both kinds of edge.
    runFrame({release(sf::Mouse::Middle), press(sf::Mouse::Right)});
    const auto before = snapshot();

    for (const int code : outOfRangeButtons) {
        SCOPED_TRACE(code);
        Mouse::setButtonPressed(static_cast<Button>(code));
        EXPECT_EQ(snapshot(), before);
        Mouse::setButtonReleased(static_cast<Button>(code));
        EXPECT_EQ(snapshot(), before);
    }
    runFrame({});
    // After a quiet frame, a stray write to one frame's buttons but not the other's would appear
    // as an edge. The position is checked as well, since no move was sent.
    EXPECT_FALSE(Mouse::isButtonPressed());
    EXPECT_FALSE(Mouse::isButtonReleased());
    EXPECT_EQ(Mouse::getPos(), (Vector<int>{0, 0}));
}

TEST_F(MouseTest, QueriesAboutButtonsOutsideTheArraysAnswerFalse) {
    // Run again for each state set up below. Note that isButtonUp is expected to be false too: a
    // code out of range is neither down nor up.
    const auto check = [] {
        for (const int code : outOfRangeButtons) {
            SCOPED_TRACE(code);
            const auto button = static_cast<Button>(code);
            EXPECT_FALSE(Mouse::isButtonDown(button));
            EXPECT_FALSE(Mouse::isButtonUp(button));
            EXPECT_FALSE(Mouse::isButtonPressed(button));
            EXPECT_FALSE(Mouse::isButtonReleased(button));
            EXPECT_FALSE(Mouse::ButtonDown(button)());
            EXPECT_FALSE(Mouse::ButtonUp(button)());
            EXPECT_FALSE(Mouse::ButtonPress(button)());
            EXPECT_FALSE(Mouse::ButtonRelease(button)());
        }
    };
    // All up, then all held (set now and in the last frame), then all released: whatever lies
    // next to the arrays, a read past them would find a true in one of these.
    check();
    // No reset comes first, so the buttons are down in this frame and were up in the last. The
    // empty frame after the check then makes them held in both.
    for (int b = 0; b < sf::Mouse::ButtonCount; ++b) {
        Mouse::setButtonPressed(static_cast<Button>(b));
    }
    check();
    runFrame({});
    check();
    runFrame({release(sf::Mouse::Left), release(sf::Mouse::Right), release(sf::Mouse::Middle),
              release(sf::Mouse::XButton1), release(sf::Mouse::XButton2)});
    check();
}

// Builds a camera in one expression, so a table can list cameras by their numbers. The order of
// the arguments is position, rotation in degrees, origin and scale.
vorn::Camera cameraAt(Vector<float> pos, float rotation, Vector<float> origin,
                      Vector<float> scale) {
    vorn::Camera camera;
    camera.setPos(pos);
    camera.setRotation(rotation);
    camera.setOrigin(origin);
    camera.setScale(scale);
    return camera;
}

// For these rows, take the pointer's offset from the origin, divide it by the scale, turn it back
// by the camera's rotation, then add the origin and the camera's position. In the last row (380,
// 300) is (-20, 0) from the centre, halved to (-10, 0), turned to (0, 10), and with (400, 300) and
// (50, 20) added gives (450, 330).
TEST_F(MouseTest, RelativePositionMapsThePointerIntoTheWorld) {
    struct Row {
        const char* name;
        Vector<float> pos;
        float rotation;
        Vector<float> origin;
        Vector<float> scale;
        Vector<int> pointer;
        Vector<double> expected;
    };
    const Vector<float> centre{400, 300};
    const std::vector<Row> rows = {
        {"shifted camera", {100, 50}, 0, {0, 0}, {1, 1}, {10, 20}, {110, 70}},
        {"origin alone changes nothing", {100, 50}, 0, centre, {1, 1}, {10, 20}, {110, 70}},
        {"zoom keeps the centre", {0, 0}, 0, centre, {2, 2}, {400, 300}, {400, 300}},
        {"zoom halves distances from the centre",
         {0, 0},
         0,
         centre,
         {2, 2},
         {420, 300},
         {410, 300}},
        {"zoom and shift", {50, 20}, 0, centre, {2, 2}, {420, 320}, {460, 330}},
        {"zoom about the corner", {0, 0}, 0, {0, 0}, {2, 2}, {10, 30}, {5, 15}},
        {"stretch", {0, 0}, 0, {0, 0}, {2, 0.5f}, {10, 10}, {5, 20}},
        {"quarter turn", {0, 0}, 90, centre, {1, 1}, {390, 300}, {400, 310}},
        {"quarter turn back", {0, 0}, -90, centre, {1, 1}, {390, 300}, {400, 290}},
        {"half turn and shift", {10, 0}, 180, centre, {1, 1}, {500, 300}, {310, 300}},
        {"quarter turn, zoom and shift", {50, 20}, 90, centre, {2, 2}, {380, 300}, {450, 330}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing_support::clearMouse();
        // The position is set directly and no window is involved, so the result depends on the
        // pointer and the camera alone.
        runFrame({moveTo(row.pointer.x, row.pointer.y)});
        const Vector<double> world =
            Mouse::getRelPos(cameraAt(row.pos, row.rotation, row.origin, row.scale));
        // A small tolerance allows for rounding, as the camera's values are floats and the
        // rotation goes through sines and cosines.
        EXPECT_NEAR(world.x, row.expected.x, 1e-4);
        EXPECT_NEAR(world.y, row.expected.y, 1e-4);
    }
}

// A graphic that only marks a world point, for reading back where the drawing chain puts it.
class Marker : public vorn::Graphic {
public:
    // With no size of its own, the marker stands for a single point, and it draws nothing.
    Vector<float> getSize() const override { return {0, 0}; }
    void draw(const vorn::Transform&, const vorn::Camera&) override {}
};

// Goes round in a circle: the drawing code places a world point on the screen, the pointer is put
// there, and getRelPos must return the same point. With the second camera, (416, 284) is drawn at
// (512, 148); going back, (112, -152) from the origin halves to (56, -76), and adding (400, 300)
// and (-40, 60) gives (416, 284).
TEST_F(MouseTest, RelativePositionUndoesTheDrawingChain) {
    // Every camera and world point here lands on a whole pixel, so the pointer can stand
    // exactly on the spot where the point is drawn.
    const std::vector<vorn::Camera> cameras = {
        cameraAt({0, 0}, 0, {400, 300}, {1, 1}),
        cameraAt({-40, 60}, 0, {400, 300}, {2, 2}),
        cameraAt({40, 20}, 90, {400, 300}, {1, 1}),
        cameraAt({40, 20}, -90, {400, 300}, {2, 2}),
        cameraAt({-8, 16}, 180, {400, 300}, {0.5f, 0.5f}),
        cameraAt({12, 8}, 90, {400, 300}, {2, 0.5f}),
        cameraAt({12, 8}, 270, {0, 0}, {4, 2}),
    };
    // Some of these are drawn far outside an 800 by 600 window. That is no obstacle, because the
    // test sets the pointer's position itself.
    const std::vector<Vector<float>> points = {
        {0, 0}, {400, 300}, {416, 284}, {-120, 640}, {1000, 1000}};
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        for (const Vector<float>& point : points) {
            SCOPED_TRACE("camera " + std::to_string(c) + ", point (" + std::to_string(point.x) +
                         ", " + std::to_string(point.y) + ")");
            Marker marker;
            marker.setRelativeToParent(false);
            marker.setPos(point);
            sf::Transformable drawn;
            // Asks the drawing side where this camera puts the marker; `drawn` receives the
            // answer.
            vorn::Graphic::transform(&marker, {0, 0}, 0, cameras[c], drawn);
            const sf::Vector2f screen = drawn.getPosition();
            const float pixelX = std::round(screen.x);
            const float pixelY = std::round(screen.y);
            // The pointer has whole coordinates. If a new camera or point landed between two
            // pixels, the rounding would move the pointer off the spot and the comparison below
            // would fail for that reason, so the test stops here instead.
            ASSERT_NEAR(screen.x, pixelX, 1e-3);
            ASSERT_NEAR(screen.y, pixelY, 1e-3);

            runFrame({moveTo(static_cast<int>(pixelX), static_cast<int>(pixelY))});
            const Vector<double> world = Mouse::getRelPos(cameras[c]);
            EXPECT_NEAR(world.x, point.x, 1e-3);
            EXPECT_NEAR(world.y, point.y, 1e-3);
        }
    }
}

// The game window is open for the tests below, so worlds take their camera's origin from it.
class MouseInWorldTest : public MouseTest {
protected:
    void SetUp() override {
        // This override replaces the base version, so it has to call it for the mouse to be
        // cleared. A failed assertion in SetUp keeps the test body from running without a window.
        MouseTest::SetUp();
        testing_support::openGameWindow();
        ASSERT_TRUE(vorn::Game::window());
    }
};

TEST_F(MouseInWorldTest, PointerIsInAnEntityOnlyStrictlyInsideItsHitBox) {
    vorn::World world;
    // The zoomed rows are worked out for this origin, so a window of another size would make their
    // numbers wrong.
    ASSERT_EQ(world.camera.getOrigin(), (Vector<float>{400, 300}));
    const auto entity = world.makeEntity<vorn::Entity>(Vector<float>{390, 290});
    // Offsets shift the box away from the entity's position: it spans (400, 300)-(420, 310).
    entity->setHitbox({10, 10, 20, 10});

    struct Row {
        const char* name;
        // The pointer is first mapped into the world, then compared with the box. With the camera
        // at (100, 50), the pointer (310, 255) means (410, 305), which is inside. With a zoom of
        // two, (438, 318) is (38, 18) from the centre, halved to (19, 9), so it means (419, 309),
        // still short of the edges at 420 and 310.
        Vector<float> cameraPos;
        Vector<float> cameraScale;
        Vector<int> pointer;
        bool inside;
    };
    const std::vector<Row> rows = {
        {"on the left edge", {0, 0}, {1, 1}, {400, 305}, false},
        {"just inside the left edge", {0, 0}, {1, 1}, {401, 305}, true},
        {"just inside the right edge", {0, 0}, {1, 1}, {419, 305}, true},
        {"on the right edge", {0, 0}, {1, 1}, {420, 305}, false},
        {"on the top edge", {0, 0}, {1, 1}, {410, 300}, false},
        {"just inside the top edge", {0, 0}, {1, 1}, {410, 301}, true},
        {"just inside the bottom edge", {0, 0}, {1, 1}, {410, 309}, true},
        {"on the bottom edge", {0, 0}, {1, 1}, {410, 310}, false},
        {"at the entity's position, outside the offset box", {0, 0}, {1, 1}, {395, 295}, false},
        {"on a corner", {0, 0}, {1, 1}, {400, 300}, false},
        {"camera moved right", {100, 50}, {1, 1}, {310, 255}, true},
        {"camera moved right, pointer where the entity is drawn unmoved",
         {100, 50},
         {1, 1},
         {410, 305},
         false},
        // Zoomed by two about the window's centre: the box is drawn over (400, 300)-(440, 320).
        {"zoomed, inside", {0, 0}, {2, 2}, {438, 318}, true},
        {"zoomed, on the drawn right edge", {0, 0}, {2, 2}, {440, 310}, false},
        {"zoomed, inside only without the zoom", {0, 0}, {2, 2}, {401, 299}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // World and entity are shared by the rows, so each row sets both camera values and nothing
        // is carried over from the row before.
        world.camera.setPos(row.cameraPos);
        world.camera.setScale(row.cameraScale);
        runFrame({moveTo(row.pointer.x, row.pointer.y)});
        EXPECT_EQ(Mouse::isInEntity(*entity), row.inside);
    }
}

// Each propagate asks the condition once and runs the effect if it holds. The runs go 0 with the
// pointer outside, 1 when it is over the box, still 1 after the entity has moved away, and 2 when
// the pointer has followed it.
TEST_F(MouseInWorldTest, InEntityConditionRunsItsEffectThroughTheEventHandler) {
    vorn::World world;
    const auto entity = world.makeEntity<vorn::Entity>(Vector<float>{100, 100});
    entity->setHitbox({0, 0, 50, 50});
    int runs = 0;
    world.connect(Mouse::InEntity(*entity), [&runs] { ++runs; });

    runFrame({moveTo(10, 10)});
    world.eventHandler.propagate();
    EXPECT_EQ(runs, 0);

    // The condition follows the pointer and the entity as they are when it is asked.
    runFrame({moveTo(120, 120)});
    world.eventHandler.propagate();
    EXPECT_EQ(runs, 1);

    // Here the entity moves and the pointer does not: the box now begins at (300, 300), so (120,
    // 120) is outside it.
    entity->setPos({300, 300});
    world.eventHandler.propagate();
    EXPECT_EQ(runs, 1);

    runFrame({moveTo(320, 320)});
    world.eventHandler.propagate();
    EXPECT_EQ(runs, 2);
}

TEST_F(MouseInWorldTest, JoinedConditionsOfThePlayButtonKind) {
    vorn::World world;
    const auto button = world.makeEntity<vorn::Entity>(Vector<float>{100, 100});
    button->setHitbox({0, 0, 80, 40});
    const auto start = Mouse::InEntity(*button);
    const auto clicked = Mouse::ButtonPress();
    // Both parts are asked anew on each call, and both must hold in the same frame. Hovering alone
    // does not start the game, and neither does a click elsewhere.
    const auto startGame = [&] { return start() && clicked(); };

    runFrame({moveTo(120, 120)});
    EXPECT_FALSE(startGame());
    // There is no move in this frame, so the pointer is still at (120, 120) from the frame before,
    // over the button.
    runFrame({press(sf::Mouse::Left)});
    EXPECT_TRUE(startGame());
    // The pointer has left the box. The release and press of the held button within one frame
    // would not give an edge either.
    runFrame({moveTo(10, 10), release(sf::Mouse::Left), press(sf::Mouse::Left)});
    EXPECT_FALSE(startGame());

    // The wheel turns down here, so the first condition is false and the second one has to answer.
    const auto eitherWheel = Mouse::WheelUp() || Mouse::WheelDown();
    runFrame({wheel(-1)});
    EXPECT_TRUE(eitherWheel());
    runFrame({});
    EXPECT_FALSE(eitherWheel());
}

// The results after the last frame: `presses` and `releases` belong to the left button,
// `anyPresses` to all buttons together.
struct CountCase {
    const char* name;
    std::vector<Frame> frames;
    unsigned presses;
    unsigned releases;
    unsigned anyPresses;
};

// Counts follow changes of a button inside a frame, so a full click is seen even though the button
// ends up as it began. The count without an argument adds up the buttons: one left and one right
// click give 1 for left and 2 in total. A second press of a held button changes nothing and counts
// nothing.
TEST_F(MouseTest, CountsSeeEveryPressAndReleaseOfTheLastFrame) {
    const Button left = sf::Mouse::Left;
    const Button right = sf::Mouse::Right;
    // clang-format off
    const std::vector<CountCase> cases = {
        {"a click within one frame", {{press(left), release(left)}}, 1, 1, 1},
        {"a double click within one frame", {{press(left), release(left), press(left), release(left)}}, 2, 2, 2},
        {"a press held into the frame", {{press(left)}}, 1, 0, 1},
        {"the frame after a click", {{press(left), release(left)}, {moveTo(1, 1)}}, 0, 0, 0},
        {"the frame after a click, without events", {{press(left), release(left)}, {}}, 0, 0, 0},
        {"a second press of a held button", {{press(left)}, {press(left)}}, 0, 0, 0},
        {"release and press again of a held button", {{press(left)}, {release(left), press(left)}}, 1, 1, 1},
        {"release of a button that is up", {{release(left)}}, 0, 0, 0},
        {"clicks of two buttons", {{press(left), release(left), press(right), release(right)}}, 1, 1, 2},
        {"another button's click", {{press(right), release(right)}}, 0, 0, 1},
    };
    // clang-format on
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearMouse();
        for (const Frame& frame : c.frames) {
            runFrame(frame);
        }
        EXPECT_EQ(Mouse::pressCount(left), c.presses);
        EXPECT_EQ(Mouse::releaseCount(left), c.releases);
        EXPECT_EQ(Mouse::pressCount(), c.anyPresses);
        // ButtonHit holds when there was at least one press in the frame, so it also catches the
        // click that begins and ends within it.
        EXPECT_EQ(Mouse::ButtonHit(left)(), c.presses > 0);
        EXPECT_EQ(Mouse::ButtonHit()(), c.anyPresses > 0);
    }
}

TEST_F(MouseTest, CountsOfButtonsOutsideTheArraysAreZero) {
    for (const int code : outOfRangeButtons) {
        runFrame({press(static_cast<Button>(code)), release(static_cast<Button>(code))});
        EXPECT_EQ(Mouse::pressCount(static_cast<Button>(code)), 0U) << code;
        EXPECT_EQ(Mouse::releaseCount(static_cast<Button>(code)), 0U) << code;
        // The total must stay zero too, so an unknown button cannot slip in through the sum.
        EXPECT_EQ(Mouse::pressCount(), 0U) << code;
    }
}

// A world zoomed by two about the window's centre, holding one entity that starts the game
// when clicked, as the title screen's play button does.
class ClickWorld : public vorn::World {
public:
    // `step` is called after each update of the world and returns true to stop the game.
    explicit ClickWorld(std::function<bool(ClickWorld&)> step) : step_(std::move(step)) {
        camera.setScale(2.0f);
        button = makeEntity<vorn::Entity>(Vector<float>{390, 290});
        // Spans (400, 300)-(420, 310) in the world: drawn over (400, 300)-(440, 320).
        button->setHitbox({10, 10, 20, 10});
        const auto over = Mouse::InEntity(*button);
        const auto press = Mouse::ButtonPress(sf::Mouse::Left);
        // `over` and `press` are locals of this constructor, so the lambda takes copies; it is
        // called long after they are gone. The effect holds `this`, so the world must stay at its
        // address while it is connected.
        connect([over, press] { return over() && press(); }, [this] { ++clicks; });
    }

    void update() override {
        World::update();
        // The step runs first and can end the game at once. The counter goes up when it does not,
        // and stops the game in the 601st update, so a test whose events get lost still comes to
        // an end.
        if (step_(*this) || ++frames_ > 600) {
            vorn::Game::stop();
        }
    }

    vorn::observing_ptr<vorn::Entity> button;
    // How often the effect has run; the test reads it while the game is running and again
    // afterwards.
    int clicks = 0;

private:
    std::function<bool(ClickWorld&)> step_;
    int frames_ = 0;
};

} // namespace

// Xlib's macros clash with engine names: everything that needs them comes last.
#include <X11/extensions/Xfixes.h>

#include "Support/WindowEvents.hpp"

#include <dlfcn.h>

#include <cstdlib>

namespace {

TEST_F(MouseInWorldTest, ClickOnAnEntityThroughTheWindowsEvents) {
    // Each phase sends something and then waits, over as many frames as needed, until the mouse
    // state shows that it has arrived. Events take time to come back through the window, so the
    // next step must not assume they are there in the next frame.
    enum class Phase { Start, OutsideDown, OutsideUp, InsideDown, Done } phase = Phase::Start;
    // No count can be -1, so this value left at the end would mean that the phase was not reached.
    int clicksOutside = -1;
    Vector<int> pointerInside{-1, -1};
    vorn::Game::makeWorld<ClickWorld>([&](ClickWorld& world) {
        switch (phase) {
        case Phase::Start:
            // Inside the entity's box only if the zoom were ignored.
            testing_support::movePointer(401, 299);
            // Sent after the move, so that the press is judged at the pointer's new position.
            testing_support::sendButton(1, true);
            phase = Phase::OutsideDown;
            break;
        case Phase::OutsideDown:
            if (Mouse::isButtonDown(sf::Mouse::Left)) {
                // Read in the update that first sees the button down, when the effect for this
                // press would already have run.
                clicksOutside = world.clicks;
                testing_support::sendButton(1, false);
                phase = Phase::OutsideUp;
            }
            break;
        case Phase::OutsideUp:
            // Waiting for the release first keeps the two clicks apart. If release and press fell
            // into one frame, the button would read as held and ButtonPress would not hold.
            if (Mouse::isButtonUp(sf::Mouse::Left)) {
                testing_support::movePointer(438, 318);
                testing_support::sendButton(1, true);
                phase = Phase::InsideDown;
            }
            break;
        case Phase::InsideDown:
            if (Mouse::isButtonDown(sf::Mouse::Left)) {
                // Kept so that a wrong pointer position can be told from a wrong hit test if the
                // click is not counted.
                pointerInside = Mouse::getPos();
                testing_support::sendButton(1, false);
                phase = Phase::Done;
                return true;
            }
            break;
        case Phase::Done:
            return true;
        }
        return false;
    });
    vorn::Game::run();

    // If the game stopped at the frame limit, the values below would be incomplete, so the test
    // ends here.
    ASSERT_EQ(phase, Phase::Done) << "the window's events did not all arrive";
    EXPECT_EQ(clicksOutside, 0);
    EXPECT_EQ(pointerInside, (Vector<int>{438, 318}));
    // The effect ran in the frame of the press, before the world's update saw it.
    EXPECT_EQ(static_cast<ClickWorld&>(*vorn::Game::world()).clicks, 1);
}

TEST_F(MouseInWorldTest, ClicksFromTheWindowAreCountedWhereTheStateLosesThem) {
    // Two clicks of the left button sent at once, which the window mostly hands over in one
    // frame, then a press of the right one as a marker that everything before it was handled.
    unsigned presses = 0;
    unsigned releases = 0;
    bool sawMarker = false;
    // ClickWorld passes itself to the step and not a frame number, so the test keeps its own count
    // to send the events once.
    int frame = 0;
    vorn::Game::makeWorld<ClickWorld>([&](ClickWorld&) {
        if (++frame == 1) {
            for (int click = 0; click < 2; ++click) {
                testing_support::sendButton(1, true);
                testing_support::sendButton(1, false);
            }
            // X numbers the left button 1 and the right button 3. The marker has to be another
            // button than the one counted, or it would add to the total.
            testing_support::sendButton(3, true);
        }
        // A count lasts for one frame, so they are added up in each update, including the one that
        // sees the marker. The sum is 2 however the clicks are spread over frames.
        presses += Mouse::pressCount(sf::Mouse::Left);
        releases += Mouse::releaseCount(sf::Mouse::Left);
        sawMarker = Mouse::isButtonDown(sf::Mouse::Right);
        return sawMarker;
    });
    vorn::Game::run();
    testing_support::sendButton(3, false);

    ASSERT_TRUE(sawMarker) << "the marker button never arrived";
    EXPECT_EQ(presses, 2U);
    EXPECT_EQ(releases, 2U);
}

// Asks the X server, through XFixes, what the cursor under the pointer looks like. XFixes is
// loaded at run time, so the tests need nothing more at link time than Xlib.
class CursorProbe {
public:
    // Opens a display connection of its own, apart from the window's. Either step may fail and
    // leave a null pointer; without the library the function pointer keeps its null default, and
    // usable() reports both cases.
    CursorProbe() : display_(XOpenDisplay(nullptr)), xfixes_(dlopen("libXfixes.so.3", RTLD_NOW)) {
        if (xfixes_ != nullptr) {
            cursorImage_ =
                reinterpret_cast<decltype(cursorImage_)>(dlsym(xfixes_, "XFixesGetCursorImage"));
        }
    }
    // The connection is closed while the library is still loaded, because XFixes hooks into the
    // closing of a display it has been used on.
    ~CursorProbe() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        if (xfixes_ != nullptr) {
            dlclose(xfixes_);
        }
    }
    // A copy would close the same connection and library a second time.
    CursorProbe(const CursorProbe&) = delete;
    CursorProbe& operator=(const CursorProbe&) = delete;

    // The methods below use both pointers without a check, so this has to be asked before them.
    bool usable() const { return display_ != nullptr && cursorImage_ != nullptr; }

    // Puts the window on top of every other (other tests may have windows on this display)
    // and the pointer over it; true once the pointer stands in that window.
    bool pointAt(unsigned long window) const {
        XRaiseWindow(display_, window);
        // With no source window given, the pointer moves from wherever it is, to (200, 150)
        // measured from the window's top left corner.
        XWarpPointer(display_, 0, window, 0, 0, 0, 0, 200, 150);
        // Xlib queues requests, so this waits until the server has carried out the raise and the
        // move.
        XSync(display_, 0);
        ::Window root = 0;
        ::Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y,
                      &mask);
        // The query reports the direct child of the root window under the pointer. It equals
        // `window` only if that window sits directly under the root and not inside a frame added
        // by a window manager.
        return child == window;
    }

    // True when some pixel of the current cursor is not fully transparent.
    bool cursorShows() const {
        XFixesCursorImage* image = cursorImage_(display_);
        if (image == nullptr) {
            return false;
        }
        bool shows = false;
        const long count = static_cast<long>(image->width) * image->height;
        for (long i = 0; i < count; ++i) {
            // A pixel holds its alpha in bits 24 to 31. The mask drops whatever lies above them,
            // as each pixel is stored in an unsigned long, which can be 64 bits wide. A pixel of
            // 0x80ffffff gives 0x80, so the cursor shows.
            shows = shows || ((image->pixels[i] >> 24) & 0xff) != 0;
        }
        // The image belongs to the caller and is released in one piece, pixels included.
        XFree(image);
        return shows;
    }

private:
    Display* display_;
    void* xfixes_;
    XFixesCursorImage* (*cursorImage_)(Display*) = nullptr;
};

// Waits up to a second for the server to show the cursor state that the window asked for.
bool cursorBecomes(const CursorProbe& probe, bool shows) {
    // The window asks over its own connection, so the change may reach the server a little after
    // setVisibility returns. Polling 100 times with 10 ms between returns as soon as the state is
    // right.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (probe.cursorShows() == shows) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(MouseVisibility, HidesAndShowsThePointerOverTheWindow) {
    const CursorProbe probe;
    // Comes before the window is opened and before the other methods are called, which need both
    // the display and the library.
    if (!probe.usable()) {
        GTEST_SKIP() << "needs an X display with XFixes";
    }
    testing_support::openGameWindow();
    // The pointer has to stand over the game window for its cursor to be the one shown.
    ASSERT_TRUE(probe.pointAt(testing_support::gameWindowId()));

    // Without this starting point, a cursor that was hidden all along would make the check after
    // setVisibility(false) pass for nothing.
    ASSERT_TRUE(cursorBecomes(probe, true)) << "the pointer is not visible to begin with";
    Mouse::setVisibility(false);
    EXPECT_TRUE(cursorBecomes(probe, false)) << "setVisibility(false) left the pointer showing";
    // Also leaves the pointer visible for tests that run later in the same process.
    Mouse::setVisibility(true);
    EXPECT_TRUE(cursorBecomes(probe, true)) << "setVisibility(true) left the pointer hidden";
}

} // namespace
