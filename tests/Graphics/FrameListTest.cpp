/*
 * Checks that a frame list plays named animations by moving an image's clip over a grid of frames.
 * An animation is added, selected and started; after that a refresh, or a draw, compares the time
 * passed with the frame's duration and moves on by at most one frame. Time comes from a manual
 * clock, so the tests don't sleep, and the clip is turned back into a frame number to compare with
 * the expected run. The last tests draw on the game window and read its pixels.
 */
#include <Vorn/Graphics/FrameList.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>

#include "Support/ManualClock.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/Scene.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using vorn::FrameList;
using vorn::Rect;
using vorn::Vector;

namespace {

// The test sheet: 4 columns and 2 rows of 16 x 20 frames with 1 pixel between them, each
// frame a colour of its own.
constexpr unsigned columns = 4;
constexpr unsigned rows = 2;
// Frame and gap together make a step of 17 x 21 pixels. The helpers below write 17 and 21 out as
// plain numbers, so a change to either size must be carried over to them.
const Vector<unsigned> frameSize{16u, 20u};
const Vector<unsigned> spacing{1u, 1u};

// Red climbs by 25 and green falls by 20 per frame, from (40, 200, 90) for frame 0 to (215, 60,
// 90) for frame 7. Frame 9 would push red to 265, past what a byte holds, so a larger sheet needs
// smaller steps.
sf::Color frameColour(unsigned frame) {
    return sf::Color(static_cast<sf::Uint8>(40 + 25 * frame),
                     static_cast<sf::Uint8>(200 - 20 * frame), 90);
}

// Frames count along a row first: frame 5 is in column 1 of row 1, so its clip is {17, 21, 16,
// 20}.
Rect<unsigned> clipOf(unsigned frame) {
    return {17 * (frame % columns), 21 * (frame / columns), 16, 20};
}

// The frame that a clip of the test sheet shows.
unsigned shownFrame(const FrameList& frames) {
    // The reverse of clipOf: a clip at (17, 21) gives 1 + 4 * 1 = 5. It holds for frame lists that
    // use the whole sheet, as a region would shift the clip's corner.
    const Rect<unsigned> clip = frames.getClip();
    return clip.x / 17 + columns * (clip.y / 21);
}

// The picture is written and loaded on the first call and then shared, so tests must leave it as
// it is; each frame list is built from this one image.
const vorn::Image& sheet() {
    static const vorn::Image image(testing_support::writePicture(
        "sheet.png", 17 * columns - 1, 21 * rows - 1, [](unsigned x, unsigned y) {
            // Pixel columns 16, 33 and 50 and pixel row 20 are the gaps. They are transparent, so
            // a clip that is off by a pixel picks up something other than its frame's colour.
            if (x % 17 == 16 || y % 21 == 20) {
                return sf::Color::Transparent;
            }
            return frameColour(x / 17 + columns * (y / 21));
        }));
    return image;
}

// Past a 1 ms frame, so that the next refresh advances one frame.
void passFrame(testing_support::ManualClock& clock) { clock.advance(2ms); }

class FrameListTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the manual clock is in place before the
    // frame list is made and goes away after it.
    testing_support::ManualClock clock;
    FrameList frames{sheet(), frameSize, spacing};
    int calls = 0;
    std::function<void()> countCalls = [this] { ++calls; };

    // Moves the clock 2 ms and refreshes once per step, noting the frame after each refresh. The
    // frame shown before the first step is not in the result: an animation {5, 6, 7} of 1 ms
    // frames starts its record with 6.
    std::vector<unsigned> stepAndRecord(int steps) {
        std::vector<unsigned> shown;
        for (int i = 0; i < steps; ++i) {
            passFrame(clock);
            frames.refresh();
            shown.push_back(shownFrame(frames));
        }
        return shown;
    }
};

TEST_F(FrameListTest, ConstructionShowsFrameZero) {
    EXPECT_EQ(frames.getClip(), clipOf(0));
    EXPECT_EQ(frames.getFrameDimensions(), frameSize);
    // The sheet has no gap after its last column and row: 4 * 17 - 1 = 67 and 2 * 21 - 1 = 41.
    EXPECT_EQ(frames.getTextureSize(), Vector<unsigned>(67u, 41u));
    EXPECT_EQ(frames.getSize(), Vector<float>(16.0f, 20.0f));
    EXPECT_FALSE(frames.getSelected());
}

TEST(FrameListGridTest, FramesAreCutFromTheGridInsideTheRegion) {
    struct Case {
        Rect<unsigned> region;
        std::uint32_t frame;
        Rect<unsigned> clip;
    };
    // A width or height of 0 lets the region run to the sheet's edge. With the region starting at
    // x = 17 three columns remain, so frame 3 wraps to the second row at (17, 21). In the last
    // case the width of 8 narrows the clip, while frame 1 still lies a full step of 17 pixels to
    // the right.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, {0, 0, 16, 20}},
        {{0, 0, 0, 0}, 3, {51, 0, 16, 20}},
        {{0, 0, 0, 0}, 4, {0, 21, 16, 20}},
        {{0, 0, 0, 0}, 7, {51, 21, 16, 20}},
        // Rows are not bounded: past the last row the clip lies below the sheet.
        {{0, 0, 0, 0}, 9, {17, 42, 16, 20}},
        // A region one column in from the left holds three columns.
        {{17, 0, 0, 0}, 0, {17, 0, 16, 20}},
        {{17, 0, 0, 0}, 3, {17, 21, 16, 20}},
        {{0, 21, 8, 0}, 1, {17, 21, 8, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " in region x " +
                     std::to_string(c.region.x) + " y " + std::to_string(c.region.y));
        FrameList frames(sheet(), frameSize, spacing, c.region);
        // One frame lasting an hour and no start: the clip that is read back is that of the frame
        // asked for.
        frames.add("one", {c.frame}, 1h);
        frames.select("one", false);
        frames.refresh();
        EXPECT_EQ(frames.getClip(), c.clip);
    }
}

TEST(FrameListGridTest, RegionOutsideTheSheetIsRefused) {
    try {
        // The sheet is 67 pixels wide, so x = 68 lies beyond it.
        FrameList frames(sheet(), frameSize, spacing, {68, 0, 0, 0});
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "subClip bounds outside texture");
    }
}

TEST(FrameListGridTest, FrameDimensionsOfZeroAreRefused) {
    // One dimension is zero at a time, so a check that looked at just the width or just the height
    // would be caught.
    for (const Vector<unsigned> size : {Vector<unsigned>(0u, 20u), Vector<unsigned>(16u, 0u)}) {
        try {
            FrameList frames(sheet(), size, spacing);
            // Unlike FAIL, this doesn't leave the test, so the other size is still tried.
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            std::ostringstream named;
            named << '(' << size.x << ", " << size.y << ')';
            EXPECT_NE(std::string(error.what()).find(named.str()), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(FrameListTest, LoopingAnimationChangesFrameOnTheFirstDrawPastItsDuration) {
    frames.add("blink", {2, 5}, 100ms);
    frames.select("blink", true, countCalls);
    // The first frame shows after a refresh even though the timer hasn't been started.
    frames.refresh();
    ASSERT_EQ(shownFrame(frames), 2u);
    frames.start();

    int wraps = 0;
    for (int advance = 1; advance <= 5; ++advance) {
        SCOPED_TRACE("advance " + std::to_string(advance));
        const unsigned before = shownFrame(frames);
        // A frame is due once more than its duration has passed: at exactly 100 ms it stays, at
        // 101 ms it goes. The extra millisecond must not count towards the next frame, or that one
        // would already change at its own 100 ms mark.
        clock.advance(100ms);
        frames.refresh();
        EXPECT_EQ(shownFrame(frames), before) << "advanced before the frame was due";

        clock.advance(1ms);
        frames.refresh();
        EXPECT_EQ(shownFrame(frames), before == 2 ? 5u : 2u) << "a due frame did not advance";
        if (before == 5) {
            ++wraps;
        }
        EXPECT_EQ(calls, wraps) << "the callback fires when the last frame gives way to the first";
    }
    // The five advances show 5, 2, 5, 2, 5, so the last frame gives way to the first on the second
    // and the fourth.
    EXPECT_EQ(wraps, 2);
    EXPECT_TRUE(frames.getSelected());
}

TEST_F(FrameListTest, NonLoopingAnimationPlaysOnceAndRestsOnItsFirstFrame) {
    frames.add("once", {5, 6, 7}, 1ms);
    frames.select("once", false, countCalls);
    frames.start();

    // The third step ends the animation: it goes back to frame 5, calls the callback and drops the
    // selection, all in one refresh.
    EXPECT_EQ(stepAndRecord(3), (std::vector<unsigned>{6, 7, 5}));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(frames.getSelected());

    // With nothing selected, more time changes neither the frame nor the count of calls.
    EXPECT_EQ(stepAndRecord(3), (std::vector<unsigned>{5, 5, 5}));
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameListTest, SelectingTheSelectedAnimationChangesNothing) {
    int otherCalls = 0;
    frames.add("run", {1, 2, 3}, 1ms);
    frames.select("run", true, countCalls);
    frames.start();
    EXPECT_EQ(stepAndRecord(1), std::vector<unsigned>{2});

    // The whole call is ignored, the loop flag and the callback included. The wrap from 3 to 1
    // below still counts in the first callback, and the animation goes on looping.
    frames.select("run", false, [&otherCalls] { ++otherCalls; });
    EXPECT_EQ(stepAndRecord(2), (std::vector<unsigned>{3, 1}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(otherCalls, 0);
    // Still looping.
    EXPECT_TRUE(frames.getSelected());
    EXPECT_EQ(stepAndRecord(1), std::vector<unsigned>{2});
}

TEST_F(FrameListTest, UnknownNameLeavesTheAnimationPlaying) {
    frames.add("run", {1, 2}, 1ms);
    frames.select("run", true);
    frames.start();
    // A name that was not added is passed over without an exception, and the running animation
    // keeps its place.
    frames.select("nothing", false);
    ASSERT_TRUE(frames.getSelected());
    EXPECT_EQ(frames.getSelected()->name, "run");
    EXPECT_EQ(stepAndRecord(2), (std::vector<unsigned>{2, 1}));
}

TEST_F(FrameListTest, LastOfRepeatedNamesIsSelectedAndFirstIsRemoved) {
    // Names need not be unique. Selecting finds the twin added last and removing finds the one
    // added first, so the two calls act on different animations here.
    frames.add("twin", {1}, 1h);
    frames.add("twin", {2}, 1h);
    frames.select("twin", false);
    frames.refresh();
    EXPECT_EQ(shownFrame(frames), 2u);

    // The first twin is not the selected one: the selection stays.
    frames.remove("twin");
    ASSERT_TRUE(frames.getSelected());
    EXPECT_EQ(frames.getSelected()->frames, std::vector<std::uint32_t>{2});
}

TEST_F(FrameListTest, LongPauseBetweenDrawsAdvancesOneFrame) {
    frames.add("run", {1, 2, 3, 4}, 1ms);
    frames.select("run", true);
    frames.start();
    // Thirty frame times pass in one go, but the animation moves from 1 to 2 and doesn't catch up
    // on what it missed.
    clock.advance(30ms);
    frames.refresh();
    EXPECT_EQ(shownFrame(frames), 2u);
}

TEST_F(FrameListTest, WithoutStartTheFirstFrameShowsAndStays) {
    frames.add("run", {3, 4}, 1ms);
    frames.select("run", true);
    // Each step is longer than the 1 ms frame, so what holds frame 3 is the timer that was not
    // started.
    EXPECT_EQ(stepAndRecord(3), (std::vector<unsigned>{3, 3, 3}));
}

TEST_F(FrameListTest, AnimationSelectedWhileTheTimerRunsPlaysOnAtOnce) {
    frames.add("first", {1, 2}, 1h);
    frames.add("second", {6, 7}, 1ms);
    frames.select("first", true);
    frames.start();
    frames.refresh();
    EXPECT_EQ(shownFrame(frames), 1u);

    // The time run since the last change counts towards the new animation's first frame.
    frames.select("second", true);
    passFrame(clock);
    frames.refresh();
    EXPECT_EQ(shownFrame(frames), 7u);
}

TEST_F(FrameListTest, PauseHoldsTheFrameAndResumeNeedsASelection) {
    frames.add("run", {1, 2}, 40ms);
    // Starting is allowed with nothing selected; the pause then holds the timer for the animation
    // chosen later.
    frames.start();
    frames.pause();

    frames.resume(); // nothing selected: stays paused
    frames.select("run", true);
    // More than twice the frame's 40 ms, yet frame 1 stays because the list is still paused.
    clock.advance(100ms);
    frames.refresh();
    EXPECT_EQ(shownFrame(frames), 1u);

    frames.resume();
    clock.advance(100ms);
    frames.refresh();
    EXPECT_EQ(shownFrame(frames), 2u);
}

TEST_F(FrameListTest, CallbackCanChainALoopingAnimation) {
    frames.add("engine_start", {4}, 1ms);
    frames.add("engine_run", {5, 6}, 1ms);
    // The callback runs while engine_start is ending. The selection it makes must outlast that
    // ending and not be cleared together with the old one.
    frames.select("engine_start", false, [this] { frames.select("engine_run", true); });
    frames.start();

    // The first step ends engine_start and already shows frame 5, the first of engine_run, so no
    // step is lost between the two.
    EXPECT_EQ(stepAndRecord(4), (std::vector<unsigned>{5, 6, 5, 6}));
    ASSERT_TRUE(frames.getSelected());
    EXPECT_EQ(frames.getSelected()->name, "engine_run");
}

TEST_F(FrameListTest, CallbackChainingANonLoopingAnimationStopsAtOnce) {
    int idleCalls = 0;
    frames.add("engine_stop", {3, 2}, 1ms);
    frames.add("idle", {0}, 1ms);
    frames.select("engine_stop", false, [this, &idleCalls] {
        frames.select("idle", false, [&idleCalls] { ++idleCalls; });
    });
    frames.start();

    // The first step goes from 3 to 2. The second ends engine_stop, whose callback selects idle,
    // and idle is over within the same refresh: its frame 0 stays, but it is no longer selected.
    EXPECT_EQ(stepAndRecord(2), (std::vector<unsigned>{2, 0}));
    EXPECT_FALSE(frames.getSelected());
    // An animation chained this way ends without its own callback being called, so nothing may
    // wait for it.
    EXPECT_EQ(idleCalls, 0);
    EXPECT_EQ(stepAndRecord(2), (std::vector<unsigned>{0, 0}));
}

TEST_F(FrameListTest, CallbackMayReplaceItselfWhileItRuns) {
    std::vector<std::string> heard;
    // Long enough to live on the heap, so that a destroyed callback would be noticed.
    const std::string words(64, 'w');
    frames.add("a", {1}, 1ms);
    frames.add("b", {2}, 1h);
    frames.select("a", true, [this, &heard, words] {
        // Selecting replaces the callback that is running at this moment. The next line still
        // reads a captured string, so the running callable must stay alive until it returns.
        frames.select("b", true);
        heard.push_back(words);
    });
    frames.start();
    stepAndRecord(1);
    EXPECT_EQ(heard, std::vector<std::string>{words});
    EXPECT_EQ(shownFrame(frames), 2u);
}

TEST_F(FrameListTest, CallbackMayStopItsFrameList) {
    frames.add("run", {1, 2}, 1ms);
    frames.select("run", true, [this] {
        ++calls;
        frames.stop();
    });
    frames.start();
    // The second step wraps to frame 1 and the callback stops the list from inside the refresh;
    // the third step then finds nothing to advance.
    EXPECT_EQ(stepAndRecord(3), (std::vector<unsigned>{2, 1, 1}));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(frames.getSelected());
}

TEST_F(FrameListTest, StopShowsTheFirstFrameAndForgetsTheSelection) {
    frames.add("run", {3, 4, 5}, 1h);
    frames.select("run", true, countCalls);
    frames.start();
    frames.refresh();
    frames.stop();
    EXPECT_EQ(shownFrame(frames), 3u);
    EXPECT_FALSE(frames.getSelected());
    // Being stopped is not the same as coming to an end, so the callback stays silent.
    EXPECT_EQ(calls, 0);

    // A new selection starts from its first frame, with the timer stopped until start().
    frames.select("run", true);
    EXPECT_EQ(stepAndRecord(2), (std::vector<unsigned>{3, 3}));
}

TEST(FrameListWalkingTest, AddsFourDirectionsOfOneRowEach) {
    struct Case {
        unsigned sheetWidth;
        unsigned frameWidth;
        std::vector<std::uint32_t> up;
        std::vector<std::uint32_t> left;
    };
    // A direction takes as many frames as whole columns fit: 100 / 32 gives 3 and the 4 pixels
    // left over are ignored. The rows run up, right, down, left, so left starts at 3 * 3 = 9.
    const Case cases[] = {
        {128, 32, {0, 1, 2, 3}, {12, 13, 14, 15}},
        {100, 32, {0, 1, 2}, {9, 10, 11}},
        {32, 32, {0}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sheet " + std::to_string(c.sheetWidth) + " frame " +
                     std::to_string(c.frameWidth));
        // Four rows of 32 pixels make the height of 128. The width is part of the file name, so
        // the cases don't overwrite each other's picture.
        const vorn::Image picture(testing_support::writePicture(
            "walk" + std::to_string(c.sheetWidth) + ".png", c.sheetWidth, 128));
        FrameList frames(picture, {c.frameWidth, 32u}, {0u, 0u});
        vorn::addWalkingFrameList(frames, 120ms);

        const std::uint32_t n = static_cast<std::uint32_t>(c.up.size());
        // The pairs in the braced list must all have the same type, which is why the first number
        // is written 0u, to match n.
        for (const auto& [name, first] :
             {std::pair{"walk_up", 0u}, std::pair{"walk_right", n}, std::pair{"walk_down", 2 * n},
              std::pair{"walk_left", 3 * n}}) {
            frames.select(name, true);
            ASSERT_TRUE(frames.getSelected()) << name;
            EXPECT_EQ(frames.getSelected()->frames.front(), first) << name;
            EXPECT_EQ(frames.getSelected()->frames.size(), n) << name;
            EXPECT_EQ(frames.getSelected()->frameTime, 120ms) << name;
        }
        frames.select("walk_up", true);
        EXPECT_EQ(frames.getSelected()->frames, c.up);
        frames.select("walk_left", true);
        EXPECT_EQ(frames.getSelected()->frames, c.left);
    }
}

// An animation with no frames, or frames that last no time, would end again inside its own
// stop without bound: add refuses it and names it.
TEST_F(FrameListTest, AnimationsThatCannotPlayAreRefused) {
    struct Case {
        std::vector<std::uint32_t> frames;
        std::chrono::milliseconds frameTime;
    };
    // The two faults are tried apart and then together; a negative duration is refused as well as
    // zero.
    const Case cases[] = {{{}, 100ms}, {{0}, 0ms}, {{0, 1}, -5ms}, {{}, 0ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames.size()) + " frames of " +
                     std::to_string(c.frameTime.count()) + " ms");
        try {
            frames.add("broken_idle", c.frames, c.frameTime);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("\"broken_idle\""), std::string::npos)
                << error.what();
        }
        // A refused animation must leave nothing behind: its name is then unknown, and selecting
        // it does nothing.
        frames.select("broken_idle", false);
        EXPECT_FALSE(frames.getSelected());
    }
}

TEST_F(FrameListTest, ShortestOneFrameAnimationEndsOnce) {
    frames.add("idle", {6}, 1ms);
    frames.select("idle", false, countCalls);
    frames.start();
    // The only frame is first and last at once, so the first step already ends the animation. The
    // second step must not end it again, which the single call shows.
    EXPECT_EQ(stepAndRecord(2), (std::vector<unsigned>{6, 6}));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(frames.getSelected());
}

TEST_F(FrameListTest, RemovingTheSelectedAnimationStopsTheFrameList) {
    frames.add("gone", {1, 2, 3}, 1ms);
    frames.add("kept", {6, 7}, 1ms);
    frames.select("gone", true, countCalls);
    frames.start();
    EXPECT_EQ(stepAndRecord(1), std::vector<unsigned>{2});

    // Removing the selected animation acts like a stop: the picture goes back from frame 2 to
    // frame 1, the timer halts and the callback isn't called.
    frames.remove("gone");
    EXPECT_FALSE(frames.getSelected());
    EXPECT_EQ(stepAndRecord(4), (std::vector<unsigned>{1, 1, 1, 1}));
    EXPECT_EQ(calls, 0);

    frames.select("gone", true);
    EXPECT_FALSE(frames.getSelected());
    frames.select("kept", true);
    // The removal halted the timer, so a new selection alone would stay on frame 6.
    frames.start();
    EXPECT_EQ(stepAndRecord(2), (std::vector<unsigned>{7, 6}));
}

TEST_F(FrameListTest, SelectionSurvivesRemovingOtherAnimations) {
    frames.add("before", {1}, 1h);
    frames.add("run", {5, 6}, 1ms);
    frames.add("after", {2}, 1h);
    frames.select("run", true);
    frames.start();
    // Taking out an earlier and a later neighbour and adding another may change where the list
    // keeps "run". The selection must still lead to the same animation, with its frames and its
    // place in them intact.
    frames.remove("before");
    frames.remove("after");
    frames.add("later", {3}, 1h);
    ASSERT_TRUE(frames.getSelected());
    EXPECT_EQ(frames.getSelected()->name, "run");
    EXPECT_EQ(stepAndRecord(2), (std::vector<unsigned>{6, 5}));
}

TEST_F(FrameListTest, PlaceIsKeptInTheImageAndAcrossASheetSwap) {
    frames.setPos({10.0f, 20.0f});
    frames.setRotation(30.0f);
    frames.setOrigin({8.0f, 10.0f});
    frames.setScale({2.0f, 3.0f});
    frames.setRelativeToParent(false);

    const vorn::Image other(testing_support::writePicture("other-sheet.png", 64, 32));
    // The new sheet is 64 x 32 with frames of 32 x 32 and no gaps, so it has two columns and one
    // row. Swapping it in changes the picture and the grid, while position, turn, origin, scale
    // and the relation to the parent stay.
    frames.setImage(other, {32u, 32u}, {0u, 0u});
    EXPECT_EQ(frames.getPos(), Vector<float>(10.0f, 20.0f));
    EXPECT_EQ(frames.getRotation(), 30.0f);
    EXPECT_EQ(frames.getOrigin(), Vector<float>(8.0f, 10.0f));
    EXPECT_EQ(frames.getScale(), Vector<float>(2.0f, 3.0f));
    EXPECT_FALSE(frames.isRelativeToParent());
    EXPECT_EQ(frames.getTransform().pos, Vector<float>(10.0f, 20.0f));
    EXPECT_EQ(frames.getTextureSize(), Vector<unsigned>(64u, 32u));

    // The next refresh picks frames on the new grid.
    frames.add("second", {1}, 1h);
    frames.select("second", false);
    frames.refresh();
    // Frame 1 is the second column of the new sheet. On the old grid it would have been at x = 17
    // and 16 wide.
    EXPECT_EQ(frames.getClip(), (Rect<unsigned>{32, 0, 32, 32}));

    // A single number sets both axes.
    frames.setScale(1.5f);
    EXPECT_EQ(frames.getScale(), Vector<float>(1.5f, 1.5f));
    // The arguments are position, rotation, origin and scale, in that order, and they replace all
    // that was set before.
    frames.setTransform(vorn::Transform({1.0f, 2.0f}, 3.0f, {4.0f, 5.0f}, {6.0f, 7.0f}));
    EXPECT_EQ(frames.getPos(), Vector<float>(1.0f, 2.0f));
    EXPECT_EQ(frames.getOrigin(), Vector<float>(4.0f, 5.0f));
}

// Drawing on the real game window.
class FrameListDrawTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests below share one window.
    static void SetUpTestSuite() { testing_support::openGameWindow(); }

    // The window keeps what an earlier test drew, so it is cleared before each test that reads
    // pixels.
    void SetUp() override { testing_support::clearWindow(); }

    testing_support::ManualClock clock;
    // Camera and parent are left at their defaults, so a frame list's position is also its place
    // in window pixels.
    const vorn::Camera camera{};
    const vorn::Transform parent{};
};

TEST_F(FrameListDrawTest, DrawingAdvancesAndShowsTheFrameAtItsPlace) {
    FrameList frames(sheet(), frameSize, spacing);
    frames.setPos({100.0f, 50.0f});
    frames.add("run", {5, 6}, 1ms);
    frames.select("run", true);
    frames.start();
    passFrame(clock);
    // The draw advances first and paints after that: frame 5 is due, so it is frame 6 that reaches
    // the window.
    frames.draw(parent, camera);

    const sf::Image shot = testing_support::captureWindow();
    EXPECT_EQ(shot.getPixel(108, 60), frameColour(6));
    // A frame of 16 x 20 at (100, 50) covers x from 100 to 115 and y from 50 to 69. Its corners
    // must have the frame's colour, and the pixels one step outside must be black.
    EXPECT_EQ(shot.getPixel(100, 50), frameColour(6));
    EXPECT_EQ(shot.getPixel(115, 69), frameColour(6));
    EXPECT_EQ(shot.getPixel(99, 50), sf::Color::Black);
    EXPECT_EQ(shot.getPixel(116, 60), sf::Color::Black);
    EXPECT_EQ(shot.getPixel(108, 70), sf::Color::Black);
}

TEST_F(FrameListDrawTest, HiddenFrameListHoldsItsFrameAndThenAdvancesOne) {
    vorn::Entity ship(Vector<float>(0.0f, 0.0f));
    const vorn::observing_ptr<FrameList> frames =
        ship.makeGraphic<FrameList>(sheet(), frameSize, spacing);
    frames->add("run", {1, 2, 3, 4}, 1ms);
    frames->select("run", true);
    // Brings frame 1 into the clip while the list is still visible, so there is a known frame for
    // it to hold.
    frames->refresh();
    frames->start();

    frames->setVisible(false);
    // Ten milliseconds pass, enough for several frames, but drawing the entity doesn't advance a
    // graphic that is hidden.
    for (int i = 0; i < 5; ++i) {
        passFrame(clock);
        ship.draw(camera);
    }
    EXPECT_EQ(shownFrame(*frames), 1u);

    frames->setVisible(true);
    passFrame(clock);
    // The time spent hidden counts as one long pause: the list moves from 1 to 2 and skips
    // nothing.
    ship.draw(camera);
    EXPECT_EQ(shownFrame(*frames), 2u);
}

// A sheet that failed to load (or was never loaded) has no frames: the frame list draws nothing,
// throws nothing and divides by nothing, so the game runs on.
TEST_F(FrameListDrawTest, SheetThatFailedToLoadDrawsNothing) {
    const std::string missing = testing_support::mediaPath("no-such-sheet.png");
    // A file left from an earlier run would load after all, so it is deleted first; it is no error
    // if there is none.
    std::filesystem::remove(missing);
    const vorn::Image failed(missing);
    const vorn::Image never;

    for (const vorn::Image* image : {&failed, &never}) {
        SCOPED_TRACE(image == &failed ? "failed load" : "never loaded");
        FrameList frames(*image, frameSize, spacing);
        EXPECT_EQ(frames.getTextureSize(), Vector<unsigned>(0u, 0u));
        // An empty sheet has no columns, so there are no walking frames to add. The call must
        // return without throwing, and the name stays unknown to select.
        vorn::addWalkingFrameList(frames, 100ms);
        frames.select("walk_up", true);
        EXPECT_FALSE(frames.getSelected());

        // With zero columns a frame number can't be split into column and row. Adding these frames
        // must still work, and the draws below play the animation to its end with nothing to show.
        frames.add("run", {3, 9, 200}, 1ms);
        frames.select("run", false, [] {});
        frames.start();
        for (int i = 0; i < 5; ++i) {
            passFrame(clock);
            frames.draw(parent, camera);
        }
        // On a loaded sheet a region that starts outside the texture is refused, but here, where
        // the texture is 0 x 0, it must be accepted.
        frames.setImage(*image, frameSize, spacing, {5, 5, 0, 0});
        frames.select("run", true);
        frames.draw(parent, camera);
        frames.stop();
        frames.draw(parent, camera);
        frames.remove("run");
        // The window isn't cleared between the two images, so on the second pass this covers the
        // draws of both.
        EXPECT_TRUE(testing_support::allBlack(testing_support::captureWindow()));
    }
}

} // namespace
