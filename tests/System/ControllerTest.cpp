/*
 * Feeds made-up joystick events to controllers and checks what they report, for single controllers
 * as well as for the registry of eight that the whole process shares. A frame is a reset followed
 * by that frame's events, so edges and deltas compare the state after the events with the state
 * the reset put aside. Single controllers are built on a slot without a device and start at rest,
 * while registry state outlives each test and is brought to a known point where a test depends on
 * it. The last tests use ids, buttons and axes beyond the arrays, which must change nothing and
 * read as false or zero.
 */
#include <Vorn/System/Controller.hpp>

#include <SFML/Window/Joystick.hpp>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using vorn::Controller;
using vorn::Controllers;

namespace {

// Read while the program's statics are built: the registry must already be a valid, empty list.
const std::size_t controllersAtStart = Controllers::getAllControllers().size();

// A joystick slot that no device fills on the test machine, so a controller made for it
// starts disconnected and the test decides every event.
unsigned freeSlot() {
    for (unsigned id = 0; id < sf::Joystick::Count; ++id) {
        if (!sf::Joystick::isConnected(id)) {
            return id;
        }
    }
    // Count is one past the last valid id and so means that no slot is free; the fixture skips its
    // tests on it.
    return sf::Joystick::Count;
}

// One joystick event as the game loop passes it on, for the controller under test.
struct PadEvent {
    enum Kind { Connect, Disconnect, ButtonDown, ButtonUp, Axis } kind;
    // Button or axis number; connection events leave it at zero and nobody reads it there.
    unsigned number = 0;
    // Raw position on SFML's scale of -100 to 100, read for Axis events only.
    double position = 0;
};

using Frame = std::vector<PadEvent>;

// These helpers fill in just the fields their kind uses, and the rest keep their zero defaults:
// down(3) is {ButtonDown, 3, 0}.
PadEvent connect() { return {PadEvent::Connect}; }
PadEvent disconnect() { return {PadEvent::Disconnect}; }
PadEvent down(unsigned button) { return {PadEvent::ButtonDown, button}; }
PadEvent up(unsigned button) { return {PadEvent::ButtonUp, button}; }
PadEvent axis(unsigned number, double position) { return {PadEvent::Axis, number, position}; }

// Plays one frame in the order the controller relies on. The reset must come first, since it makes
// the current state the last frame's; placed after the events it would put them on both sides of
// the comparison and no press, release or delta would show. An empty frame just moves time on, and
// of several events for the same button or axis the last one stands.
void runFrame(Controller& controller, const Frame& events) {
    controller.reset();
    for (const PadEvent& event : events) {
        switch (event.kind) {
        case PadEvent::Connect:
            controller.setStatus(true);
            break;
        case PadEvent::Disconnect:
            controller.setStatus(false);
            break;
        case PadEvent::ButtonDown:
            controller.setButton(event.number, true);
            break;
        case PadEvent::ButtonUp:
            controller.setButton(event.number, false);
            break;
        case PadEvent::Axis:
            controller.setAxis(event.number, event.position);
            break;
        }
    }
}

class ControllerTest : public ::testing::Test {
protected:
    // The members are built before SetUp runs, so pad already exists at this point, even with the
    // id Count. Skipping here keeps the test body from using it.
    void SetUp() override {
        if (freeSlot() == sf::Joystick::Count) {
            GTEST_SKIP() << "every joystick slot is taken by a real device";
        }
    }
    // GoogleTest builds a new fixture for each test, so no buttons, axes or edges carry over from
    // one test to the next.
    Controller pad{freeSlot()};
};

TEST(ControllersRegistryInNewProcess, IsEmptyBeforeInitializeAndIgnoresEventsThen) {
    EXPECT_EQ(controllersAtStart, 0u);
    // The registry stays filled once initialize has run, so the calls below can be tried on an
    // empty list only if no registry test came earlier. The size taken at start-up is checked
    // either way.
    if (!Controllers::getAllControllers().empty()) {
        GTEST_SKIP() << "another test of this process filled the registry already";
    }
    // With no controllers, even id 0 has no entry, so these calls must neither fail nor create
    // one.
    Controllers::setStatus(0, true);
    Controllers::setButton(0, 1, true);
    Controllers::setAxis(0, 1, 50.0);
    Controllers::reset();
    EXPECT_TRUE(Controllers::getAllControllers().empty());
    EXPECT_TRUE(Controllers::getConnectedControllers().empty());
}

TEST(ControllersRegistry, InitializeMakesTheEightSlotsInIdOrderOnce) {
    Controllers::initialize();
    // A second call must not add eight more controllers, which would make the size below 16.
    Controllers::initialize();
    const std::vector<Controller>& all = Controllers::getAllControllers();
    ASSERT_EQ(all.size(), 8u);
    for (unsigned id = 0; id < all.size(); ++id) {
        EXPECT_EQ(all[id].getId(), id);
        // A slot starts as SFML sees it, and so never reports a connection in a quiet frame.
        EXPECT_EQ(all[id].isConnected(), sf::Joystick::isConnected(id));
        // Connected() returns a condition, and the second pair of parentheses evaluates it.
        EXPECT_FALSE(all[id].Connected()());
        EXPECT_FALSE(all[id].Disconnected()());
    }
    // A reset without events must not produce a connection edge, even for a slot that a real
    // device fills.
    Controllers::reset();
    for (const Controller& controller : all) {
        EXPECT_FALSE(controller.Connected()());
    }
}

TEST(ControllersRegistry, ConnectedListFollowsTheEventsInIdOrder) {
    Controllers::initialize();
    // Real devices or an earlier test may have left slots connected, so all eight are cleared
    // before the list is checked.
    for (unsigned id = 0; id < 8; ++id) {
        Controllers::setStatus(id, false);
    }
    Controllers::reset();
    EXPECT_TRUE(Controllers::getConnectedControllers().empty());

    // The ids arrive as 5, 2, 7 and must be listed as 2, 5, 7, which tells id order from event
    // order.
    Controllers::setStatus(5, true);
    Controllers::setStatus(2, true);
    Controllers::setStatus(7, true);
    // As of the events applied so far: no reset needed.
    auto connected = Controllers::getConnectedControllers();
    ASSERT_EQ(connected.size(), 3u);
    EXPECT_EQ(connected[0]->getId(), 2u);
    EXPECT_EQ(connected[1]->getId(), 5u);
    EXPECT_EQ(connected[2]->getId(), 7u);
    // Comparing addresses shows that the entry refers to the registry's own controller and not to
    // a copy.
    EXPECT_EQ(connected[1].get(), &Controllers::getAllControllers()[5]);

    Controllers::setStatus(5, false);
    connected = Controllers::getConnectedControllers();
    ASSERT_EQ(connected.size(), 2u);
    EXPECT_EQ(connected[0]->getId(), 2u);
    EXPECT_EQ(connected[1]->getId(), 7u);
}

TEST(ControllersRegistry, SettersReachTheControllerWithThatIdAndResetReachesAll) {
    Controllers::initialize();
    auto& all = Controllers::getAllControllers();
    Controllers::setStatus(3, true);
    Controllers::setStatus(6, true);
    Controllers::reset();

    // Controller 3 gets only a button and controller 6 only an axis, so a value that reaches the
    // wrong controller shows up in the loop below. Raw -40 reads as -40 / 100 = -0.4.
    Controllers::setButton(3, 9, true);
    Controllers::setAxis(6, Controller::RightTrigger, -40.0);
    EXPECT_TRUE(all[3].buttonDown(9u));
    EXPECT_DOUBLE_EQ(all[6].rightTrigger(), -0.4);
    for (unsigned id = 0; id < 8; ++id) {
        if (id != 3) {
            EXPECT_FALSE(all[id].buttonDown(9u)) << id;
        }
        if (id != 6) {
            EXPECT_EQ(all[id].rightTrigger(), 0.0) << id;
        }
    }
    EXPECT_TRUE(all[3].buttonPressed(9u));
    Controllers::reset();
    EXPECT_FALSE(all[3].buttonPressed(9u));
    // The reset makes -0.4 the last position too, so the delta is -0.4 - (-0.4) = 0 although the
    // trigger is still held.
    EXPECT_DOUBLE_EQ(all[6].rightTriggerDelta(), 0.0);
}

TEST_F(ControllerTest, ConnectionEdgesHoldForOneFrame) {
    struct Flags {
        bool connected;
        bool connectedThisFrame;
        bool disconnectedThisFrame;
        bool operator==(const Flags&) const = default;
    };
    const Flags off{false, false, false};
    const Flags on{true, false, false};
    const Flags arriving{true, true, false};
    const Flags leaving{false, false, true};

    // expected[i] is compared after frames[i] has run, so both lists need the same length. Edges
    // depend on how a frame ends, not on what happens within it: gone and back in one frame ends
    // connected, as the frame before did, so neither edge shows.
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        std::vector<Flags> expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"connected, then quiet", {{}, {connect()}, {}}, {off, arriving, on}},
        {"connected, then gone", {{connect()}, {}, {disconnect()}, {}, {}}, {arriving, on, leaving, off, off}},
        {"connected and gone in one frame", {{connect(), disconnect()}, {}}, {off, off}},
        {"gone and back in one frame", {{connect()}, {disconnect(), connect()}, {}}, {arriving, on, on}},
        {"back the frame after it went", {{connect()}, {disconnect()}, {connect()}}, {arriving, leaving, arriving}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller for each case, so that the first frame is always compared with a state
        // of rest.
        Controller controller(freeSlot());
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            runFrame(controller, c.frames[frame]);
            const Flags flags{controller.isConnected(), controller.Connected()(),
                              controller.Disconnected()()};
            EXPECT_EQ(flags, c.expected[frame]) << "frame " << frame;
        }
    }
}

TEST_F(ControllerTest, ButtonEdgesCompareThisFrameWithTheLast) {
    // One expected row for each frame. A button that goes down and up within one frame ends as it
    // began, so it counts as neither pressed nor released; changes to buttons 4 and 31 must not
    // show in button 3.
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        // down, up, pressed, released of button 3 after each frame
        std::vector<std::array<bool, 4>> expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"held over two frames", {{connect(), down(3)}, {}, {up(3)}, {}},
         {{true, false, true, false}, {true, false, false, false}, {false, true, false, true},
          {false, true, false, false}}},
        {"down and up in one frame", {{connect(), down(3), up(3)}}, {{false, true, false, false}}},
        {"another button changing", {{connect(), down(3)}, {down(4)}}, {{true, false, true, false}, {true, false, false, false}}},
        {"button 31 leaves button 3 alone", {{connect(), down(31)}, {}}, {{false, true, false, false}, {false, true, false, false}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Controller controller(freeSlot());
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            runFrame(controller, c.frames[frame]);
            const std::array<bool, 4> got{controller.buttonDown(3u), controller.buttonUp(3u),
                                          controller.buttonPressed(3u),
                                          controller.buttonReleased(3u)};
            EXPECT_EQ(got, c.expected[frame]) << "frame " << frame;
        }
    }
}

TEST_F(ControllerTest, EveryOneOfTheThirtyTwoButtonsHasItsOwnState) {
    runFrame(pad, {connect()});
    for (unsigned button = 0; button < Controller::buttonCount; ++button) {
        // The button before this one was let go in the previous frame, so exactly one is down now.
        // Checking all 32 against it reveals two buttons that share a place.
        runFrame(pad, {down(button)});
        EXPECT_TRUE(pad.buttonPressed(button)) << button;
        for (unsigned other = 0; other < Controller::buttonCount; ++other) {
            EXPECT_EQ(pad.buttonDown(other), other == button) << button << " " << other;
        }
        // Letting go in a frame of its own gives the release edge and leaves all buttons up for
        // the next round.
        runFrame(pad, {up(button)});
        EXPECT_TRUE(pad.buttonReleased(button)) << button;
    }
}

TEST_F(ControllerTest, AxisPositionAndDeltaAreFractionsOfFullTravel) {
    runFrame(pad, {connect()});
    // Raw 50 is 50 / 100 = 0.5, and the connecting frame left the axis at 0, so the delta is 0.5
    // as well.
    runFrame(pad, {axis(0, 50)});
    EXPECT_DOUBLE_EQ(pad.axisPosition(0u), 0.5);
    EXPECT_DOUBLE_EQ(pad.lastAxisPosition(0u), 0.0);
    EXPECT_DOUBLE_EQ(pad.axisDelta(0u), 0.5);

    // Without an event the axis stays where it is; the reset only makes 0.5 the last position,
    // which brings the delta to 0.
    runFrame(pad, {});
    EXPECT_DOUBLE_EQ(pad.axisPosition(0u), 0.5);
    EXPECT_DOUBLE_EQ(pad.lastAxisPosition(0u), 0.5);
    EXPECT_DOUBLE_EQ(pad.axisDelta(0u), 0.0);

    // Only the last position of the frame counts, against the last frame's.
    runFrame(pad, {axis(0, 100), axis(0, -100), axis(0, -25)});
    EXPECT_DOUBLE_EQ(pad.axisPosition(0u), -0.25);
    EXPECT_DOUBLE_EQ(pad.lastAxisPosition(Controller::LeftStickX), 0.5);
    // -0.25 - 0.5 = -0.75; the passing values 100 and -100 leave no trace.
    EXPECT_DOUBLE_EQ(pad.axisDelta(0u), -0.75);
}

TEST_F(ControllerTest, SticksPadAndTriggersReadTheirAxes) {
    runFrame(pad, {connect()});
    // Each axis gets its own distinct position: 10, 20, ... 80.
    Frame moves;
    // All axes were at 0 in the frame before, so position and delta come out equal: axis 2 gets
    // raw 30, and both the left trigger and its delta read 0.3. Since no two axes share a value, a
    // swapped pair would fail.
    for (unsigned a = 0; a < Controller::axisCount; ++a) {
        moves.push_back(axis(a, 10.0 * (a + 1)));
    }
    runFrame(pad, moves);

    struct Row {
        const char* name;
        double value;
        double expected;
    };
    const std::vector<Row> rows = {
        {"leftStick.x", pad.leftStick().x, 0.1},
        {"leftStick.y", pad.leftStick().y, 0.2},
        {"leftTrigger", pad.leftTrigger(), 0.3},
        {"rightTrigger", pad.rightTrigger(), 0.4},
        {"rightStick.x", pad.rightStick().x, 0.5},
        {"rightStick.y", pad.rightStick().y, 0.6},
        {"directionPad.x", pad.directionPad().x, 0.7},
        {"directionPad.y", pad.directionPad().y, 0.8},
        {"leftStickDelta.x", pad.leftStickDelta().x, 0.1},
        {"leftStickDelta.y", pad.leftStickDelta().y, 0.2},
        {"leftTriggerDelta", pad.leftTriggerDelta(), 0.3},
        {"rightTriggerDelta", pad.rightTriggerDelta(), 0.4},
        {"rightStickDelta.x", pad.rightStickDelta().x, 0.5},
        {"rightStickDelta.y", pad.rightStickDelta().y, 0.6},
        {"directionPadDelta.x", pad.directionPadDelta().x, 0.7},
        {"directionPadDelta.y", pad.directionPadDelta().y, 0.8},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(row.value, row.expected) << row.name;
    }

    // The named axes are the numbers SFML gives its joystick axes.
    const std::vector<std::pair<Controller::Axis, sf::Joystick::Axis>> names = {
        {Controller::LeftStickX, sf::Joystick::X},
        {Controller::LeftStickY, sf::Joystick::Y},
        {Controller::LeftTrigger, sf::Joystick::Z},
        {Controller::RightTrigger, sf::Joystick::R},
        {Controller::RightStickX, sf::Joystick::U},
        {Controller::RightStickY, sf::Joystick::V},
        {Controller::DirectionPadX, sf::Joystick::PovX},
        {Controller::DirectionPadY, sf::Joystick::PovY},
    };
    for (const auto& [named, sfml] : names) {
        EXPECT_EQ(static_cast<unsigned>(named), static_cast<unsigned>(sfml));
        // The cast selects the overload that takes a number, so the named and the numbered query
        // must reach the same axis.
        EXPECT_DOUBLE_EQ(pad.axisPosition(named), pad.axisPosition(static_cast<unsigned>(sfml)));
        EXPECT_DOUBLE_EQ(pad.axisDelta(named), pad.axisDelta(static_cast<unsigned>(sfml)));
    }
}

TEST_F(ControllerTest, AxisMovedNeedsAChangeBeyondTheThreshold) {
    // moved tells whether the size of the change, divided by 100, is greater than the threshold.
    // Being equal is not enough: 20 to -30 is exactly 0.5 and does not count, while 0 to 51 is
    // 0.51 and does. The direction makes no difference.
    struct Row {
        double from;
        double to;
        bool moved;
    };
    // Positions are raw (-100 to 100); the threshold is on the fraction, here 0.5.
    const std::vector<Row> rows = {
        {0, 50, false},    {0, 51, true},   {0, -60, true},  {20, -30, false},
        {-100, 100, true}, {30, 30, false}, {0, -50, false},
    };
    // Both conditions are made once, before any event, and serve every row because they look at
    // pad when called. Axis 5 is RightStickY by number.
    const auto moved = pad.AxisMoved(Controller::RightStickY, 0.5);
    const auto movedByNumber = pad.AxisMoved(5u, 0.5);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
        // The first frame puts the axis at the starting value, so that the second measures its
        // change from there and not from where the previous row ended. Connecting again on later
        // rows repeats a status pad already has.
        runFrame(pad, {connect(), axis(Controller::RightStickY, row.from)});
        runFrame(pad, {axis(Controller::RightStickY, row.to)});
        EXPECT_EQ(moved(), row.moved);
        EXPECT_EQ(movedByNumber(), row.moved);
    }
}

TEST_F(ControllerTest, ConditionsAskTheControllerWhenCalled) {
    // The conditions are made before the first frame and must still follow every later one. Start
    // and 7 are the same button, so names and numbers are mixed on purpose.
    const auto press = pad.ButtonPress(Controller::Start);
    const auto release = pad.ButtonRelease(7u);
    const auto held = pad.ButtonDown(Controller::Start);
    const auto free = pad.ButtonUp(7u);
    const auto connected = pad.Connected();
    const auto disconnected = pad.Disconnected();
    // Calls all six in the order of the expected arrays: press, release, held, up, connected,
    // disconnected.
    const auto all = [&] {
        return std::array<bool, 6>{press(), release(), held(), free(), connected(), disconnected()};
    };

    // At rest and never connected, only the button-up condition holds.
    EXPECT_EQ(all(), (std::array<bool, 6>{false, false, false, true, false, false}));
    runFrame(pad, {connect(), down(Controller::Start)});
    EXPECT_EQ(all(), (std::array<bool, 6>{true, false, true, false, true, false}));
    runFrame(pad, {});
    // A quiet frame ends the press and connection edges, while the held button stays down.
    EXPECT_EQ(all(), (std::array<bool, 6>{false, false, true, false, false, false}));
    runFrame(pad, {up(Controller::Start)});
    EXPECT_EQ(all(), (std::array<bool, 6>{false, true, false, true, false, false}));
    runFrame(pad, {disconnect()});
    // Start was let go a frame earlier, so its release is over and only up and disconnected remain
    // true.
    EXPECT_EQ(all(), (std::array<bool, 6>{false, false, false, true, false, true}));

    // Button and number overloads agree.
    EXPECT_EQ(static_cast<unsigned>(Controller::Start), 7u);
    EXPECT_EQ(pad.buttonUp(Controller::Start), pad.buttonUp(7u));
}

TEST_F(ControllerTest, DisconnectionReleasesEverythingForOneFrame) {
    runFrame(pad, {connect()});
    runFrame(pad, {down(2), down(30), axis(Controller::LeftStickX, 80),
                   axis(Controller::DirectionPadY, -100)});
    runFrame(pad, {disconnect()});
    // In the frame of the event the state stands as it was.
    EXPECT_TRUE(pad.buttonDown(2u));
    EXPECT_TRUE(pad.Disconnected()());

    // The first reset after the disconnection brings the current state to rest while the last
    // frame's keeps buttons and axes. The releases therefore appear one frame later than
    // Disconnected().
    runFrame(pad, {});
    EXPECT_FALSE(pad.buttonDown(2u));
    EXPECT_TRUE(pad.buttonUp(30u));
    EXPECT_TRUE(pad.buttonReleased(2u));
    EXPECT_TRUE(pad.buttonReleased(30u));
    // Button 3 was never down, so it has nothing to release.
    EXPECT_FALSE(pad.buttonReleased(3u));
    EXPECT_EQ(pad.leftStick(), (vorn::Vector<double>{0.0, 0.0}));
    EXPECT_EQ(pad.directionPad(), (vorn::Vector<double>{0.0, 0.0}));
    // The return to rest counts as movement: 0 - 0.8 = -0.8 here, and 0 - (-1) = 1 for the pad
    // below.
    EXPECT_DOUBLE_EQ(pad.axisDelta(Controller::LeftStickX), -0.8);
    EXPECT_DOUBLE_EQ(pad.axisDelta(Controller::DirectionPadY), 1.0);

    // Like every other edge, the release is over after one frame; the controller stays at rest.
    for (int frame = 0; frame < 3; ++frame) {
        // The controller is still disconnected in these frames, and that alone must not release
        // anything again.
        runFrame(pad, {});
        EXPECT_FALSE(pad.buttonReleased(2u)) << frame;
        EXPECT_FALSE(pad.buttonReleased(30u)) << frame;
        EXPECT_DOUBLE_EQ(pad.axisDelta(Controller::LeftStickX), 0.0) << frame;
        EXPECT_DOUBLE_EQ(pad.axisPosition(Controller::LeftStickX), 0.0) << frame;
    }

    // Reconnected, it starts from rest.
    runFrame(pad, {connect(), down(2)});
    EXPECT_TRUE(pad.Connected()());
    // A press needs the button to have been up in the last frame, so this also shows that the
    // disconnection let go of button 2.
    EXPECT_TRUE(pad.buttonPressed(2u));
}

// Numbers with no entry in the arrays, in every place a number is taken.
const std::vector<unsigned> badIds = {8, 9, 100, UINT_MAX};
// 32 is the first number past the buttons. Numbers that wrapped round would hit real ones: 33
// modulo 32 is 1.
const std::vector<unsigned> badButtons = {32, 33, 64, 1000, UINT_MAX};
// 8 is the first number past the axes, and 9 would wrap round to axis 1.
const std::vector<unsigned> badAxes = {8, 9, 32, 1000, UINT_MAX};

// Everything a controller can report, for comparing before and after.
std::vector<double> stateOf(const Controller& controller) {
    // Flags are stored as 1.0 or 0.0, so that one list of doubles holds everything and two states
    // compare with a plain ==. The list has 3 flags, 3 values for each of 32 buttons and 2 for
    // each of 8 axes: 3 + 96 + 16 = 115.
    std::vector<double> state{controller.isConnected() ? 1.0 : 0.0,
                              controller.Connected()() ? 1.0 : 0.0,
                              controller.Disconnected()() ? 1.0 : 0.0};
    for (unsigned b = 0; b < Controller::buttonCount; ++b) {
        state.push_back(controller.buttonDown(b));
        state.push_back(controller.buttonPressed(b));
        state.push_back(controller.buttonReleased(b));
    }
    for (unsigned a = 0; a < Controller::axisCount; ++a) {
        state.push_back(controller.axisPosition(a));
        state.push_back(controller.axisDelta(a));
    }
    return state;
}

// One list for each controller in registry order, and none at all while the registry is empty.
std::vector<std::vector<double>> registryState() {
    std::vector<std::vector<double>> states;
    for (const Controller& controller : Controllers::getAllControllers()) {
        states.push_back(stateOf(controller));
    }
    return states;
}

TEST(ControllersRegistry, NumbersOutsideTheArraysLeaveEveryControllerUntouched) {
    Controllers::initialize();
    // Every controller connected with some state, so a stray write would show somewhere.
    for (unsigned id = 0; id < 8; ++id) {
        Controllers::setStatus(id, true);
    }
    Controllers::reset();
    for (unsigned id = 0; id < 8; ++id) {
        // Buttons 0 and 31 and axes 0 and 7 are the first and last entries, the ones closest to
        // whatever lies outside the arrays.
        Controllers::setButton(id, 0, true);
        Controllers::setButton(id, 31, true);
        Controllers::setAxis(id, 0, 25.0);
        Controllers::setAxis(id, 7, -75.0);
    }
    // No reset may follow the snapshot: it would end the press edges and zero the deltas, and the
    // comparisons would fail with no stray write at all.
    const auto before = registryState();

    for (const unsigned id : badIds) {
        SCOPED_TRACE("id " + std::to_string(id));
        // Each value differs from what the snapshot holds, since all eight are connected, so a
        // call that reached a real controller would show.
        Controllers::setStatus(id, false);
        Controllers::setButton(id, 1, true);
        Controllers::setAxis(id, 1, 50.0);
        EXPECT_EQ(registryState(), before);
    }
    for (unsigned id = 0; id < 8; ++id) {
        for (const unsigned button : badButtons) {
            SCOPED_TRACE("button " + std::to_string(button));
            Controllers::setButton(id, button, false);
            // Button 1 is up in the snapshot, so if 33 wrapped round to it, this call would leave
            // it visibly down.
            Controllers::setButton(id, button, true);
        }
        for (const unsigned a : badAxes) {
            SCOPED_TRACE("axis " + std::to_string(a));
            // No axis was set to 99, so a write to any of them would differ from the snapshot.
            Controllers::setAxis(id, a, 99.0);
        }
    }
    EXPECT_EQ(registryState(), before);
    EXPECT_EQ(Controllers::getAllControllers().size(), 8u);
    EXPECT_EQ(Controllers::getConnectedControllers().size(), 8u);
}

TEST_F(ControllerTest, QueriesAboutNumbersOutsideTheArraysAnswerFalseOrZero) {
    // Runs the same queries after each of the three frames below, because a query may look at the
    // current state, the last one or both.
    const auto check = [this] {
        for (const unsigned button : badButtons) {
            SCOPED_TRACE("button " + std::to_string(button));
            EXPECT_FALSE(pad.buttonDown(button));
            // Up is not simply the opposite of down: for a number without a button both answer
            // false.
            EXPECT_FALSE(pad.buttonUp(button));
            EXPECT_FALSE(pad.buttonPressed(button));
            EXPECT_FALSE(pad.buttonReleased(button));
            EXPECT_FALSE(pad.ButtonPress(button)());
            EXPECT_FALSE(pad.ButtonRelease(button)());
            EXPECT_FALSE(pad.ButtonDown(button)());
            EXPECT_FALSE(pad.ButtonUp(button)());
        }
        for (const unsigned a : badAxes) {
            SCOPED_TRACE("axis " + std::to_string(a));
            EXPECT_EQ(pad.axisPosition(a), 0.0);
            EXPECT_EQ(pad.lastAxisPosition(a), 0.0);
            EXPECT_EQ(pad.axisDelta(a), 0.0);
            // Even a delta of zero is greater than -1.0, so the comparison alone would say true.
            // The answer is false because the axis does not exist.
            EXPECT_FALSE(pad.AxisMoved(a, -1.0)());
        }
    };
    // Every button and axis at full travel now and in the last frame, then all let go: a read
    // past an array in either frame would find something that is not false or zero.
    Frame everything{connect()};
    for (unsigned b = 0; b < Controller::buttonCount; ++b) {
        everything.push_back(down(b));
    }
    for (unsigned a = 0; a < Controller::axisCount; ++a) {
        everything.push_back(axis(a, 100));
    }
    runFrame(pad, everything);
    check();
    // The empty frame makes the full state the last frame's too, so now both frames hold buttons
    // down and axes at 1.0.
    runFrame(pad, {});
    check();
    Frame nothing;
    for (unsigned b = 0; b < Controller::buttonCount; ++b) {
        nothing.push_back(up(b));
    }
    for (unsigned a = 0; a < Controller::axisCount; ++a) {
        nothing.push_back(axis(a, -100));
    }
    // The last frame is still full while the current one has all buttons up and all axes at -1.0.
    // Each real button is now released and each real axis has a delta of -1 - 1 = -2, so a stray
    // read of either kind would stand out.
    runFrame(pad, nothing);
    check();
}

} // namespace
