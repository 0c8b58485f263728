/*
 * Feeds hand-built frames of key events into the static state of Keyboard and checks what its
 * queries, conditions and counts answer. A test lists its events as frames, runFrame resets the
 * keyboard and passes them on, and stateOf or snapshot reads the result back. The state is shared
 * by the whole process, so tests clear it before they start and again between table rows that must
 * not affect one another. The last two tests go the long way round: they open the game window,
 * send key events to it and watch the same state from a world's update.
 */
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include "Support/InputState.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using vorn::Keyboard;
using Key = sf::Keyboard::Key;

namespace {

// Made while the program's statics are built, in whatever order the linker chose: the
// ready-made conditions must already work then.
const std::function<bool()> controlCopiedAtStart = Keyboard::Control;
// The condition above is copied during start-up and called later by a test, while this one is
// called during start-up itself, so both uses are covered.
const bool altHeldAtStart = Keyboard::Alt();

// One key event; `press` is true when the key goes down and false when it comes up.
struct KeyEvent {
    bool press;
    Key key;
};

using Frame = std::vector<KeyEvent>;

// These two let a frame be written in order of arrival, as in {press(a), release(a)}.
KeyEvent press(Key key) { return {true, key}; }
KeyEvent release(Key key) { return {false, key}; }

// One frame of input as the game loop drives it: reset, then the events in arrival order.
void runFrame(const Frame& events) {
    // Edges and counts are measured from the reset, so it has to come before the events. After
    // {press(a)}, the reset of the next frame is what turns a fresh press into a key that is
    // merely held.
    Keyboard::reset();
    for (const KeyEvent& event : events) {
        if (event.press) {
            Keyboard::setKeyPressed(event.key);
        } else {
            Keyboard::setKeyReleased(event.key);
        }
    }
}

// The three answers about one key taken together, so that a single comparison also catches a flag
// that should have been off.
struct KeyState {
    bool down;
    bool pressed;
    bool released;
    bool operator==(const KeyState&) const = default;
};

KeyState stateOf(Key key) {
    return {Keyboard::isKeyDown(key), Keyboard::isKeyPressed(key), Keyboard::isKeyReleased(key)};
}

// Reads all real keys in the order of their codes. Two snapshots compare key by key, which shows
// whether a call changed a key it should have left alone.
std::array<KeyState, sf::Keyboard::KeyCount> snapshot() {
    std::array<KeyState, sf::Keyboard::KeyCount> states{};
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key) {
        states[static_cast<std::size_t>(key)] = stateOf(static_cast<Key>(key));
    }
    return states;
}

// Keyboard state is static and outlives a test, so it is cleared on both sides: a key left down by
// one test would otherwise read as held in the next.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::clearKeyboard(); }
    void TearDown() override { testing_support::clearKeyboard(); }
};

// This test does not use the fixture, so it clears the keyboard itself at both ends.
TEST(KeyboardStatics, ReadyMadeConditionsWorkDuringStaticInitialisation) {
    testing_support::clearKeyboard();
    EXPECT_FALSE(altHeldAtStart);
    // Calling an empty std::function throws, so the test stops here if the copy made at start-up
    // holds nothing.
    ASSERT_TRUE(controlCopiedAtStart);
    EXPECT_FALSE(controlCopiedAtStart());
    runFrame({press(sf::Keyboard::RControl)});
    EXPECT_TRUE(controlCopiedAtStart());
    testing_support::clearKeyboard();
}

// Each case follows key A through a few frames; `expected` holds A's state after each frame.
struct EdgeCase {
    // Printed with a failure through SCOPED_TRACE, together with the frame's index.
    const char* name;
    std::vector<Frame> frames;
    std::vector<KeyState> expected;
};

// An edge depends on where the key stood at the end of the last frame and where it stands at the
// end of this one, not on the events in between. A held key that is released and pressed again
// within a frame ends down as it began, so it reads as held; a press and release in one frame
// reads as up.
TEST_F(KeyboardTest, EdgesCompareThisFrameWithTheLast) {
    const Key a = sf::Keyboard::A;
    const Key b = sf::Keyboard::B;
    // The fields are down, pressed and released, in that order.
    const KeyState up{false, false, false};
    const KeyState held{true, false, false};
    const KeyState justPressed{true, true, false};
    const KeyState justReleased{false, false, true};

    // clang-format off
    const std::vector<EdgeCase> cases = {
        {"press, then a quiet frame", {{press(a)}, {}}, {justPressed, held}},
        {"press, then a frame with another key", {{press(a)}, {press(b)}}, {justPressed, held}},
        {"release, then a quiet frame", {{press(a)}, {release(a)}, {}}, {justPressed, justReleased, up}},
        {"release, then a frame with another key", {{press(a)}, {release(a)}, {press(b)}},
         {justPressed, justReleased, up}},
        {"press and release in one frame", {{press(a), release(a)}}, {up}},
        {"release and press of a held key in one frame", {{press(a)}, {release(a), press(a)}},
         {justPressed, held}},
        {"key repeat of a held key", {{press(a)}, {press(a)}, {press(a), press(a)}},
         {justPressed, held, held}},
        {"release without a press", {{release(a)}}, {up}},
        {"pressed again after a full release", {{press(a)}, {release(a)}, {press(a)}},
         {justPressed, justReleased, justPressed}},
        {"held through several quiet frames", {{press(a)}, {}, {}, {release(a)}},
         {justPressed, held, held, justReleased}},
    };
    // clang-format on

    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases assume that A starts up, while several of them end with A still down.
        testing_support::clearKeyboard();
        // The loop indexes `expected` by frame, so a row with too few states would read past its
        // end.
        ASSERT_EQ(c.frames.size(), c.expected.size());
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            runFrame(c.frames[frame]);
            EXPECT_EQ(stateOf(a), c.expected[frame]);
        }
    }
}

// A has the first key code and Pause the last, so the keys at both ends of the range are held side
// by side. Releasing A must give it an edge and leave Pause held, and B, next to A, must show
// nothing.
TEST_F(KeyboardTest, KeysAreIndependent) {
    runFrame({press(sf::Keyboard::A), press(sf::Keyboard::Pause)});
    runFrame({release(sf::Keyboard::A)});
    EXPECT_EQ(stateOf(sf::Keyboard::A), (KeyState{false, false, true}));
    EXPECT_EQ(stateOf(sf::Keyboard::Pause), (KeyState{true, false, false}));
    EXPECT_EQ(stateOf(sf::Keyboard::B), (KeyState{false, false, false}));
}

// Presses one key at a time and checks all three modifiers, so a key that switches on the wrong
// modifier fails as well. LSystem and A are there as keys that belong to none of the pairs.
TEST_F(KeyboardTest, ModifiersAcceptEitherKeyOfTheirPair) {
    struct Row {
        Key key;
        bool control;
        bool shift;
        bool alt;
    };
    const std::vector<Row> rows = {
        {sf::Keyboard::LControl, true, false, false}, {sf::Keyboard::RControl, true, false, false},
        {sf::Keyboard::LShift, false, true, false},   {sf::Keyboard::RShift, false, true, false},
        {sf::Keyboard::LAlt, false, false, true},     {sf::Keyboard::RAlt, false, false, true},
        {sf::Keyboard::LSystem, false, false, false}, {sf::Keyboard::A, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        testing_support::clearKeyboard();
        runFrame({press(row.key)});
        EXPECT_EQ(Keyboard::control(), row.control);
        EXPECT_EQ(Keyboard::shift(), row.shift);
        EXPECT_EQ(Keyboard::alt(), row.alt);
        // The ready-made conditions must agree with the plain functions above for the same frame.
        EXPECT_EQ(Keyboard::Control(), row.control);
        EXPECT_EQ(Keyboard::Shift(), row.shift);
        EXPECT_EQ(Keyboard::Alt(), row.alt);
        // A modifier is a held state, not an edge: it stays on in quiet frames.
        runFrame({});
        EXPECT_EQ(Keyboard::Control(), row.control);
        EXPECT_EQ(Keyboard::Shift(), row.shift);
        EXPECT_EQ(Keyboard::Alt(), row.alt);
    }
}

// The conditions are made before any input arrives. If one stored its answer when it was made, it
// would stay false in the frames below.
TEST_F(KeyboardTest, ConditionsReadTheStateWhenCalled) {
    const auto pressSpace = Keyboard::KeyPress(sf::Keyboard::Space);
    const auto spaceDown = Keyboard::KeyDown(sf::Keyboard::Space);
    const auto releaseSpace = Keyboard::KeyRelease(sf::Keyboard::Space);
    const auto control = Keyboard::Control;

    // The results come in the order press, down, release, control. Space shows (true, true, false)
    // when pressed, (false, true, false) in the quiet frame and (false, false, true) when
    // released.
    auto all = [&] {
        return std::array<bool, 4>{pressSpace(), spaceDown(), releaseSpace(), control()};
    };
    EXPECT_EQ(all(), (std::array<bool, 4>{false, false, false, false}));
    runFrame({press(sf::Keyboard::Space), press(sf::Keyboard::LControl)});
    EXPECT_EQ(all(), (std::array<bool, 4>{true, true, false, true}));
    runFrame({});
    EXPECT_EQ(all(), (std::array<bool, 4>{false, true, false, true}));
    runFrame({release(sf::Keyboard::Space), release(sf::Keyboard::LControl)});
    EXPECT_EQ(all(), (std::array<bool, 4>{false, false, true, false}));
}

TEST_F(KeyboardTest, OrHoldsWhenEitherConditionHolds) {
    // The || here joins two conditions into a new callable one; nothing is asked about the keys
    // until turnRight() is called.
    const auto turnRight =
        Keyboard::KeyPress(sf::Keyboard::Right) || Keyboard::KeyPress(sf::Keyboard::D);
    struct Row {
        Frame frame;
        bool expected;
    };
    const std::vector<Row> rows = {
        {{}, false},
        {{press(sf::Keyboard::Right)}, true},
        {{press(sf::Keyboard::D)}, true},
        {{press(sf::Keyboard::Right), press(sf::Keyboard::D)}, true},
        {{press(sf::Keyboard::A)}, false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        testing_support::clearKeyboard();
        runFrame(rows[i].frame);
        EXPECT_EQ(turnRight(), rows[i].expected);
    }
}

// The two conditions count their own calls, which makes the order and the skipping visible. They
// capture by reference, so the counters and `firstResult` must outlive `joined`.
TEST_F(KeyboardTest, OrSkipsTheSecondConditionWhenTheFirstHolds) {
    int firstCalls = 0;
    int secondCalls = 0;
    bool firstResult = true;
    const auto joined = std::function<bool()>([&] {
                            ++firstCalls;
                            return firstResult;
                        }) ||
                        std::function<bool()>([&] {
                            ++secondCalls;
                            return false;
                        });

    EXPECT_TRUE(joined());
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);

    // The first condition reads this variable on its next call. Now the second has to be asked
    // too, so the counts go from 1 and 0 to 2 and 1.
    firstResult = false;
    EXPECT_FALSE(joined());
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(KeyboardTest, OrJoinsReadyMadeConditionsAndChains) {
    // The chain groups from the left, so the result of the first || must itself be something that
    // can be joined again. RAlt below satisfies the last condition, which makes the answer pass
    // through the whole chain.
    const auto anyModifier = Keyboard::Control || Keyboard::Shift || Keyboard::Alt;
    EXPECT_FALSE(anyModifier());
    runFrame({press(sf::Keyboard::RAlt)});
    EXPECT_TRUE(anyModifier());
}

TEST_F(KeyboardTest, OrOwnsCopiesOfItsConditions) {
    std::function<bool()> joined;
    {
        // Both conditions are destroyed at the end of this block, before `joined` is called, so
        // references to them would dangle. Pressing W rather than Q makes the call go through both
        // copies: the first answers false and the second true.
        auto first = Keyboard::KeyDown(sf::Keyboard::Q);
        auto second = Keyboard::KeyDown(sf::Keyboard::W);
        joined = first || second;
    }
    runFrame({press(sf::Keyboard::W)});
    EXPECT_TRUE(joined());
}

// Codes the arrays have no entry for: the window reports an unknown key as -1, and nothing
// stops a caller from passing KeyCount or beyond. (Kept within what the key type can hold.)
const std::vector<int> outOfRangeKeys = {
    -1, -2, -128, sf::Keyboard::KeyCount, sf::Keyboard::KeyCount + 1, 127};

TEST_F(KeyboardTest, CodesOutsideTheArraysLeaveEveryKeyUntouched) {
    // Some keys held, some pressed this frame, some released this frame: every kind of entry
    // that a stray write could spoil.
    runFrame({press(sf::Keyboard::A), press(sf::Keyboard::Pause), press(sf::Keyboard::B)});
    // After this frame A and Pause are held, B has just been released and Z has just been pressed.
    runFrame({release(sf::Keyboard::B), press(sf::Keyboard::Z)});
    const auto before = snapshot();

    for (const int code : outOfRangeKeys) {
        SCOPED_TRACE(code);
        const auto key = static_cast<Key>(code);
        Keyboard::setKeyPressed(key);
        // Checked after the press and again after the release, because a release could undo a
        // stray press and hide it.
        EXPECT_EQ(snapshot(), before);
        Keyboard::setKeyReleased(key);
        EXPECT_EQ(snapshot(), before);
    }

    // Nor does the next frame see anything: no key reports an edge.
    runFrame({});
    // A stray write into the state of one frame but not the other would show up here as a
    // difference between the two, that is, as an edge.
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key) {
        EXPECT_FALSE(Keyboard::isKeyPressed(static_cast<Key>(key))) << key;
        EXPECT_FALSE(Keyboard::isKeyReleased(static_cast<Key>(key))) << key;
    }
}

TEST_F(KeyboardTest, QueriesAboutCodesOutsideTheArraysAnswerFalse) {
    // Every real key is down in this frame and was up in the last, and the last frame's keys
    // are set too, so a read just past either array would find a true.
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key) {
        Keyboard::setKeyPressed(static_cast<Key>(key));
    }
    runFrame({});
    // The empty frame has turned the presses into held keys. Releasing them now leaves the real
    // keys up in this frame and down in the last.
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key) {
        Keyboard::setKeyReleased(static_cast<Key>(key));
    }
    for (const int code : outOfRangeKeys) {
        SCOPED_TRACE(code);
        const auto key = static_cast<Key>(code);
        EXPECT_FALSE(Keyboard::isKeyDown(key));
        EXPECT_FALSE(Keyboard::isKeyPressed(key));
        EXPECT_FALSE(Keyboard::isKeyReleased(key));
        EXPECT_FALSE(Keyboard::KeyDown(key)());
        EXPECT_FALSE(Keyboard::KeyPress(key)());
        EXPECT_FALSE(Keyboard::KeyRelease(key)());
    }
    // Asks again with a real key down and freshly pressed, so that neither answer can be borrowed
    // from A.
    runFrame({press(sf::Keyboard::A)});
    for (const int code : outOfRangeKeys) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(Keyboard::isKeyDown(static_cast<Key>(code)));
        EXPECT_FALSE(Keyboard::isKeyPressed(static_cast<Key>(code)));
    }
}

// Unlike EdgeCase, this holds one set of results, checked after the last frame. `pressed` is the
// frame-to-frame edge, which can differ from the counts.
struct CountCase {
    const char* name;
    std::vector<Frame> frames;
    unsigned presses;
    unsigned releases;
    bool pressed;
};

// Counts follow changes of the key inside a frame. A held key that is released and pressed again
// counts 1 and 1 although its edge is false, while key repeat of a held key and the release of a
// key that is up count nothing.
TEST_F(KeyboardTest, CountsSeeEveryPressAndReleaseOfTheLastFrame) {
    const Key enter = Key::Enter;
    // clang-format off
    const std::vector<CountCase> cases = {
        {"a tap within one frame", {{press(enter), release(enter)}}, 1, 1, false},
        {"two taps within one frame", {{press(enter), release(enter), press(enter), release(enter)}}, 2, 2, false},
        {"a press held into the frame", {{press(enter)}}, 1, 0, true},
        {"the frame after a press", {{press(enter)}, {}}, 0, 0, false},
        {"the frame after a press, with another key's event", {{press(enter)}, {press(Key::A)}}, 0, 0, false},
        {"key repeat of a held key", {{press(enter)}, {press(enter), press(enter)}}, 0, 0, false},
        {"release and press again of a held key", {{press(enter)}, {release(enter), press(enter)}}, 1, 1, false},
        {"release of a key that is up", {{release(enter)}}, 0, 0, false},
        {"another key's tap", {{press(Key::A), release(Key::A)}}, 0, 0, false},
    };
    // clang-format on
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearKeyboard();
        for (const Frame& frame : c.frames) {
            runFrame(frame);
        }
        EXPECT_EQ(Keyboard::pressCount(enter), c.presses);
        EXPECT_EQ(Keyboard::releaseCount(enter), c.releases);
        // KeyHit holds when the key went down at least once in the frame. A tap within one frame
        // therefore gives true here and false from isKeyPressed below.
        EXPECT_EQ(Keyboard::KeyHit(enter)(), c.presses > 0);
        // The frame-to-frame edges stay as they were.
        EXPECT_EQ(Keyboard::isKeyPressed(enter), c.pressed);
    }
}

TEST_F(KeyboardTest, CountsOfCodesOutsideTheArraysAreZero) {
    for (const int code : outOfRangeKeys) {
        runFrame({press(static_cast<Key>(code)), release(static_cast<Key>(code))});
        EXPECT_EQ(Keyboard::pressCount(static_cast<Key>(code)), 0U) << code;
        EXPECT_EQ(Keyboard::releaseCount(static_cast<Key>(code)), 0U) << code;
    }
}

// A world that runs a probe in each update until the probe says it is done.
class ProbeWorld : public vorn::World {
public:
    // The probe gets the number of the update, starting at 0, and returns true to stop the game.
    explicit ProbeWorld(std::function<bool(int)> probe) : probe_(std::move(probe)) {}
    void update() override {
        // The base class updates first, so the probe looks at the world after its own update.
        World::update();
        if (probe_(frame_++)) {
            vorn::Game::stop();
        }
    }

private:
    std::function<bool(int)> probe_;
    int frame_ = 0;
};

} // namespace

// Xlib's macros clash with engine names: the window-event helpers come last.
#include "Support/WindowEvents.hpp"

namespace {

TEST_F(KeyboardTest, UnknownKeyFromTheWindowIsIgnored) {
    ASSERT_TRUE(vorn::Game::initialize({800u, 600u}, 60));

    // The probe writes to these locals by reference while Game::run() is going, so they have to be
    // declared outside it.
    bool sawA = false;
    std::array<KeyState, sf::Keyboard::KeyCount> afterUnknown{};
    vorn::Game::makeWorld<ProbeWorld>([&](int frame) {
        if (frame == 1) {
            // Print has no SFML key code, so it arrives as -1 (press and release), followed by
            // an ordinary A as a marker that everything before it has been handled.
            testing_support::typeKeys({"Print"});
            // A is pressed but not released, so it stays down until the probe sees it. A quick
            // release could fall into the same frame and leave no trace in the state.
            testing_support::sendKey("a", true);
        }
        if (frame > 1 && Keyboard::isKeyDown(sf::Keyboard::A)) {
            sawA = true;
            afterUnknown = snapshot();
            return true;
        }
        // Gives up after 600 frames, so a lost marker ends in the failed assertion below and not
        // in an endless loop.
        return frame > 600;
    });
    vorn::Game::run();
    testing_support::sendKey("a", false);

    ASSERT_TRUE(sawA) << "the marker key never arrived";
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key) {
        // A is the marker and is down at this point, so it is left out.
        if (key != sf::Keyboard::A) {
            EXPECT_EQ(afterUnknown[static_cast<std::size_t>(key)], (KeyState{false, false, false}))
                << key;
        }
    }
}

TEST_F(KeyboardTest, TapsFromTheWindowAreCountedWhereTheStateLosesThem) {
    ASSERT_TRUE(vorn::Game::initialize({800u, 600u}, 60));

    // Three taps of Return sent at once, which the window mostly hands over in one frame, then
    // a press of A as a marker that everything before it has been handled. Each event carries a
    // time of its own (see sendKeyAt).
    unsigned presses = 0;
    unsigned releases = 0;
    bool sawA = false;
    vorn::Game::makeWorld<ProbeWorld>([&](int frame) {
        if (frame == 1) {
            for (unsigned long event = 0; event < 6; ++event) {
                // Even numbers press and odd ones release, giving three pairs with times 1000,
                // 1010 and so on up to 1050.
                testing_support::sendKeyAt("Return", event % 2 == 0, 1000 + 10 * event);
            }
            testing_support::sendKey("a", true);
        }
        // A count covers one frame, so the test adds them up in each update. The total is 3
        // whether the taps arrive together or spread over several frames, and the marker's frame
        // is added before the loop stops.
        presses += Keyboard::pressCount(Key::Enter);
        releases += Keyboard::releaseCount(Key::Enter);
        sawA = Keyboard::isKeyDown(Key::A);
        return sawA || frame > 600;
    });
    vorn::Game::run();
    testing_support::sendKey("a", false);

    ASSERT_TRUE(sawA) << "the marker key never arrived";
    EXPECT_EQ(presses, 3U);
    EXPECT_EQ(releases, 3U);
}

} // namespace
