// The facade's frame loop on the real window: the order of a frame, the world stack's deferred
// pushes and pops, the ways the loop ends, the events of the window applied to the input state,
// and the log that a whole run leaves behind.
#include "Support/LogFile.hpp"
#include "Support/LoopWorld.hpp"
#include "Support/ManualClock.hpp"

#include <Vorn/System/Controller.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Mouse.hpp>
#include <Vorn/System/Window.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Support/WindowEvents.hpp"

namespace {

using testing_support::Journal;
using testing_support::logMessages;
using testing_support::LoopWorld;
using Lines = std::vector<std::string>;

void openWindow() { vorn::Game::initialize({320, 240}, 60); }

std::shared_ptr<Journal> newJournal() { return std::make_shared<Journal>(); }

// The messages logged from the given index on.
Lines messagesFrom(std::size_t first) {
    const Lines all = logMessages();
    return first < all.size() ? Lines(all.begin() + static_cast<long>(first), all.end()) : Lines{};
}

// Tests that look at the whole log, the first window or an empty stack of worlds need a process
// of their own: run together in one process they would see earlier tests' traces. Their suites
// end in InNewProcess, which the test registration runs one process a case.
#define REQUIRE_FRESH_PROCESS()                                                                    \
    if (vorn::Game::window()) {                                                                    \
        GTEST_SKIP() << "needs a process in which no earlier test opened the window";              \
    }

TEST(GameLoopInNewProcess, RunWithNoWorldLogsAndReturns) {
    REQUIRE_FRESH_PROCESS();
    vorn::Game::run();
    EXPECT_EQ(logMessages(), (Lines{"Log file created", "Entering game loop", "No game world",
                                    "Exiting game loop"}));
    EXPECT_FALSE(vorn::Game::world());
}

TEST(GameLoop, FrameAppliesEventsThenUpdatesThenDraws) {
    openWindow();
    const std::size_t logStart = logMessages().size();
    auto journal = newJournal();
    vorn::observing_ptr<vorn::World> worldInUpdate;
    auto world = vorn::Game::makeWorld<LoopWorld>("A", journal, [&](LoopWorld& self) {
        worldInUpdate = vorn::Game::world();
        if (self.frame() == 2) {
            vorn::Game::stop();
        }
    });
    world->connect([] { return true; }, [journal] { journal->write("A:effect"); });

    vorn::Game::run();

    // stop() in the second update still lets that frame draw.
    EXPECT_EQ(journal->frames(), (Lines{"A:added", "A:effect", "A:update", "A:draw", "A:effect",
                                        "A:update", "A:draw"}));
    EXPECT_FALSE(world->worldWhenAdded) << "the first world's onAdded() runs before it is current";
    EXPECT_EQ(worldInUpdate, world.get());
    EXPECT_EQ(messagesFrom(logStart),
              (Lines{"Entering game loop", "Adding game world to stack", "Exiting game loop"}));
}

TEST(GameLoop, OnlyTheLastOfTwoPendingWorldsIsPushed) {
    openWindow();
    auto journal = newJournal();
    // Before the loop runs...
    vorn::Game::makeWorld<LoopWorld>("X", journal);
    EXPECT_FALSE(journal->has("X:destroyed"));
    vorn::Game::makeWorld<LoopWorld>("A", journal, [journal](LoopWorld& self) {
        // ...and within one frame.
        if (self.frame() == 1) {
            vorn::Game::makeWorld<LoopWorld>("B", journal);
            vorn::Game::makeWorld<LoopWorld>("C", journal, [](LoopWorld&) { vorn::Game::stop(); });
            journal->write("second makeWorld returned");
        }
    });
    EXPECT_EQ(journal->frames(), (Lines{"X:destroyed"}));

    vorn::Game::run();

    EXPECT_EQ(journal->frames(),
              (Lines{"X:destroyed", "A:added", "A:update", "B:destroyed",
                     "second makeWorld returned", "A:draw", "C:added", "C:update", "C:draw"}));
}

TEST(GameLoopInNewProcess, PoppedWorldIsDrawnThenDestroyedAndAnEmptyStackEndsTheLoop) {
    REQUIRE_FRESH_PROCESS();
    openWindow();
    const std::size_t logStart = logMessages().size();
    auto journal = newJournal();
    vorn::Game::makeWorld<LoopWorld>("A", journal, [](LoopWorld&) { vorn::Game::popWorld(); });

    vorn::Game::run();

    EXPECT_EQ(journal->frames(), (Lines{"A:added", "A:update", "A:draw", "A:destroyed"}));
    EXPECT_EQ(messagesFrom(logStart), (Lines{"Entering game loop", "Adding game world to stack",
                                             "No game world", "Exiting game loop"}));
}

TEST(GameLoop, WorldBeneathIsFrozenUntilTheTopIsPopped) {
    openWindow();
    auto journal = newJournal();
    vorn::observing_ptr<LoopWorld> top;
    auto bottom = vorn::Game::makeWorld<LoopWorld>("A", journal, [&](LoopWorld& self) {
        if (self.frame() == 2) {
            top = vorn::Game::makeWorld<LoopWorld>("B", journal, [](LoopWorld&) {
                // Several pops in one frame pop one world.
                vorn::Game::popWorld();
                vorn::Game::popWorld();
                vorn::Game::popWorld();
            });
        }
        if (self.frame() == 3) {
            vorn::Game::stop();
        }
    });
    bottom->connect([] { return true; }, [journal] { journal->write("A:effect"); });

    vorn::Game::run();

    EXPECT_EQ(journal->frames(), (Lines{"A:added", "A:effect", "A:update", "A:draw", "A:effect",
                                        "A:update", "A:draw", "B:added", "B:update", "B:draw",
                                        "B:destroyed", "A:effect", "A:update", "A:draw"}));
    EXPECT_EQ(vorn::Game::world(), bottom.get());
}

TEST(GameLoop, WorldPushedOnAnotherSeesThePreviousWorldInOnAdded) {
    openWindow();
    auto journal = newJournal();
    vorn::observing_ptr<LoopWorld> second;
    auto first = vorn::Game::makeWorld<LoopWorld>("A", journal, [&](LoopWorld& self) {
        if (self.frame() == 1) {
            second = vorn::Game::makeWorld<LoopWorld>("B", journal,
                                                      [](LoopWorld&) { vorn::Game::stop(); });
        }
    });

    vorn::Game::run();

    ASSERT_TRUE(second);
    EXPECT_EQ(second->worldWhenAdded, first.get());
    EXPECT_EQ(vorn::Game::world(), second.get());
}

TEST(GameLoop, PopAndMakeInOneFrameReplacesTheWorld) {
    openWindow();
    auto journal = newJournal();
    vorn::Game::makeWorld<LoopWorld>("A", journal, [journal](LoopWorld&) {
        vorn::Game::popWorld();
        vorn::Game::makeWorld<LoopWorld>("B", journal, [](LoopWorld&) { vorn::Game::stop(); });
    });

    vorn::Game::run();

    EXPECT_EQ(journal->frames(), (Lines{"A:added", "A:update", "A:draw", "A:destroyed", "B:added",
                                        "B:update", "B:draw"}));
}

TEST(GameLoop, RunWhileRunningReturnsAtOnce) {
    openWindow();
    const std::size_t logStart = logMessages().size();
    auto journal = newJournal();
    vorn::Game::makeWorld<LoopWorld>("A", journal, [journal](LoopWorld& self) {
        vorn::Game::run();
        journal->write("inner run returned");
        if (self.frame() == 2) {
            vorn::Game::stop();
        }
    });

    vorn::Game::run();

    EXPECT_EQ(journal->count("inner run returned"), 2);
    EXPECT_EQ(journal->count("A:update"), 2);
    EXPECT_EQ(messagesFrom(logStart),
              (Lines{"Entering game loop", "Adding game world to stack", "Exiting game loop"}));
}

TEST(GameLoop, LoopCanRunAgainAfterItEnded) {
    openWindow();
    auto journal = newJournal();
    vorn::Game::makeWorld<LoopWorld>("A", journal, [](LoopWorld&) { vorn::Game::stop(); });
    vorn::Game::run();
    vorn::Game::run();

    // The world stayed on the stack and goes on where it was.
    EXPECT_EQ(journal->frames(), (Lines{"A:added", "A:update", "A:draw", "A:update", "A:draw"}));
}

TEST(GameLoop, FrameTimeIsTheTimeBetweenTheStartsOfTheLastTwoFrames) {
    using std::chrono::milliseconds;
    using std::chrono::nanoseconds;
    openWindow();
    testing_support::ManualClock clock;
    // The time that passes during each frame; frame n + 1 reports frame n's.
    const std::vector<nanoseconds> spent = {milliseconds(16), milliseconds(33), milliseconds(5),
                                            nanoseconds(1)};
    std::vector<nanoseconds> seen;
    std::vector<float> seenSeconds;
    vorn::Game::makeWorld<LoopWorld>("A", newJournal(), [&](LoopWorld& self) {
        seen.push_back(vorn::Game::frameTime());
        seenSeconds.push_back(vorn::Game::frameSeconds());
        if (self.frame() <= static_cast<int>(spent.size())) {
            clock.advance(spent[static_cast<std::size_t>(self.frame() - 1)]);
        } else {
            vorn::Game::stop();
        }
    });
    vorn::Game::run();

    ASSERT_EQ(seen, (std::vector<nanoseconds>{nanoseconds(0), milliseconds(16), milliseconds(33),
                                              milliseconds(5), nanoseconds(1)}));
    EXPECT_FLOAT_EQ(seenSeconds[1], 0.016f);
    EXPECT_FLOAT_EQ(seenSeconds[2], 0.033f);
    // Nothing is measured outside a run, and a new run starts afresh.
    EXPECT_EQ(vorn::Game::frameTime(), nanoseconds(0));
    clock.advance(milliseconds(500));
    seen.clear();
    vorn::Game::run();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), nanoseconds(0));
}

TEST(GameLoop, FrameTimesOnTheRealClockAddUpToNoMoreThanTheRun) {
    openWindow();
    std::chrono::nanoseconds total{0};
    bool allAfterTheFirstPositive = true;
    vorn::Game::makeWorld<LoopWorld>("A", newJournal(), [&](LoopWorld& self) {
        total += vorn::Game::frameTime();
        if (self.frame() > 1) {
            allAfterTheFirstPositive =
                allAfterTheFirstPositive && vorn::Game::frameTime().count() > 0;
        }
        if (self.frame() == 5) {
            vorn::Game::stop();
        }
    });
    const auto start = std::chrono::steady_clock::now();
    vorn::Game::run();
    const auto wall = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(allAfterTheFirstPositive);
    EXPECT_GT(total.count(), 0);
    EXPECT_LE(total, wall);
}

TEST(GameInitializeInNewProcess, SecondCallKeepsTheFirstWindowAndFrameRate) {
    REQUIRE_FRESH_PROCESS();
    const std::size_t logStart = logMessages().size();
    EXPECT_TRUE(vorn::Controllers::getAllControllers().empty());

    EXPECT_TRUE(vorn::Game::initialize({320, 240}, 30));
    vorn::Window* const window = vorn::Game::window().get();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->SFMLWindow().isOpen());
    EXPECT_EQ(window->getCaption(), "");
    EXPECT_EQ(vorn::Game::fps, 30);
    EXPECT_EQ(vorn::Controllers::getAllControllers().size(), 8u);

    EXPECT_TRUE(vorn::Game::initialize({640, 480}, 120));
    EXPECT_EQ(vorn::Game::window().get(), window);
    EXPECT_EQ(window->getSize(), (vorn::Vector<unsigned int>{320, 240}));
    EXPECT_EQ(vorn::Game::fps, 30);
    EXPECT_EQ(vorn::Controllers::getAllControllers().size(), 8u);
    EXPECT_EQ(messagesFrom(logStart), (Lines{"Opening Window"}));
}

// Runs the loop until `done` holds after an update, or until the frame limit.
std::shared_ptr<Journal> runUntil(const std::function<void(LoopWorld&)>& act,
                                  const std::function<bool(LoopWorld&)>& done, int limit = 180) {
    auto journal = newJournal();
    vorn::Game::makeWorld<LoopWorld>(
        "A", journal,
        [act, done](LoopWorld& self) {
            act(self);
            if (done(self)) {
                vorn::Game::stop();
            }
        },
        limit);
    vorn::Game::run();
    return journal;
}

TEST(GameEvents, TypedCharactersAreAppendedToTheKeystream) {
    openWindow();
    const std::string before = vorn::Game::keystream.str();
    // 'é' has no place in the default locale: it arrives as a zero byte.
    const std::string expected = before + std::string("ab\0", 3);
    const auto journal = runUntil(
        [](LoopWorld& self) {
            if (self.frame() == 2) {
                testing_support::typeKeys({"a", "b", "eacute"});
            }
        },
        [&](LoopWorld&) { return vorn::Game::keystream.str().size() >= expected.size(); });

    EXPECT_FALSE(journal->has("A:frame limit"));
    EXPECT_EQ(vorn::Game::keystream.str(), expected);
    // 'é' has no key code of its own (it comes as -1); no known key was left down by it.
    for (int key = 0; key <= 100; ++key) {
        EXPECT_FALSE(vorn::Keyboard::isKeyDown(static_cast<sf::Keyboard::Key>(key))) << key;
    }
}

TEST(GameEvents, KeyPressAndReleaseReachTheKeyboard) {
    openWindow();
    bool pressed = false;
    bool released = false;
    const auto journal = runUntil(
        [&](LoopWorld& self) {
            if (self.frame() == 2) {
                testing_support::sendKey("F4", true);
            }
            if (vorn::Keyboard::isKeyPressed(sf::Keyboard::F4)) {
                pressed = true;
                testing_support::sendKey("F4", false);
            }
            released = released || vorn::Keyboard::isKeyReleased(sf::Keyboard::F4);
        },
        [&](LoopWorld&) { return released; });

    // F4 without Alt is an ordinary key: the loop went on until the release was seen.
    EXPECT_FALSE(journal->has("A:frame limit"));
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(released);
    EXPECT_FALSE(vorn::Keyboard::isKeyDown(sf::Keyboard::F4));
}

TEST(GameEvents, AltF4EndsTheLoopOnReleaseAndLeavesF4Held) {
    openWindow();
    const auto journal = runUntil(
        [](LoopWorld& self) {
            if (self.frame() == 2) {
                testing_support::pressAltF4();
            }
        },
        [](LoopWorld&) { return false; });

    EXPECT_FALSE(journal->has("A:frame limit"));
    // The frame in which the release came still updated and drew.
    EXPECT_EQ(journal->frames().back(), "A:draw");
    // The release ended the game instead of reaching the keyboard.
    EXPECT_TRUE(vorn::Keyboard::isKeyDown(sf::Keyboard::F4));
    EXPECT_EQ(logMessages().back(), "Exiting game loop");
}

TEST(GameEvents, CloseButtonEndsTheLoopAfterTheFrame) {
    openWindow();
    const auto journal = runUntil(
        [](LoopWorld& self) {
            if (self.frame() == 2) {
                testing_support::requestClose();
            }
        },
        [](LoopWorld&) { return false; });

    EXPECT_FALSE(journal->has("A:frame limit"));
    EXPECT_EQ(journal->frames().back(), "A:draw");
    // Closing ends the game; the window itself stays until the facade goes.
    EXPECT_TRUE(vorn::Game::window()->SFMLWindow().isOpen());
    EXPECT_EQ(logMessages().back(), "Exiting game loop");
}

TEST(GameEvents, GainingTheFocusDrawsAnExtraFrameBeforeTheUpdate) {
    openWindow();
    // Window creation brings focus events of its own; let them pass first.
    constexpr int focusFrame = 10;
    int extraDrawsBefore = 0;
    const auto journal = runUntil(
        [&](LoopWorld& self) {
            if (self.frame() == focusFrame) {
                extraDrawsBefore = self.extraDraws();
                self.journal().write("refocus");
                testing_support::refocus();
            }
        },
        [&](LoopWorld& self) {
            return self.frame() > focusFrame && self.extraDraws() > extraDrawsBefore;
        });

    ASSERT_FALSE(journal->has("A:frame limit")) << "no extra frame was drawn";
    // Drawn during event handling: after the last frame's draw and before this frame's update.
    const auto refocus = std::find(journal->lines.begin(), journal->lines.end(), "refocus");
    const Lines after(refocus, journal->lines.end());
    const Lines extraFrame{"A:draw", "A:extra draw", "A:update"};
    EXPECT_NE(std::search(after.begin(), after.end(), extraFrame.begin(), extraFrame.end()),
              after.end());
}

// The player holds keys and a mouse button, switches to another window and lets the keys go
// there: the game hears no release from X, yet each held input is released once, on the focus
// loss, and a key pressed after coming back is pressed again.
TEST(GameEvents, LosingTheFocusReleasesWhatIsHeldOnce) {
    openWindow();
    testing_support::OtherWindow other;
    enum class Stage { Hold, Away, MouseUp, Back, Done };
    Stage stage = Stage::Hold;
    int stageFrame = 0;
    int rightReleases = 0;
    int spaceReleases = 0;
    int spacePresses = 0;
    int leftReleases = 0;
    bool releasedTogether = false;
    const auto journal = runUntil(
        [&](LoopWorld& self) {
            using vorn::Keyboard;
            using vorn::Mouse;
            rightReleases += Keyboard::isKeyReleased(sf::Keyboard::Right) ? 1 : 0;
            spaceReleases += Keyboard::isKeyReleased(sf::Keyboard::Space) ? 1 : 0;
            spacePresses += Keyboard::isKeyPressed(sf::Keyboard::Space) ? 1 : 0;
            leftReleases += Mouse::isButtonReleased(sf::Mouse::Left) ? 1 : 0;
            const auto next = [&](Stage s) {
                stage = s;
                stageFrame = self.frame();
            };
            switch (stage) {
            case Stage::Hold:
                // Window creation brings focus events of its own; let them pass first.
                if (self.frame() == 10) {
                    testing_support::refocus();
                    testing_support::sendKey("Right", true);
                    testing_support::sendKey("space", true);
                    testing_support::sendButton(1, true);
                }
                if (Keyboard::isKeyDown(sf::Keyboard::Right) &&
                    Keyboard::isKeyDown(sf::Keyboard::Space) &&
                    Mouse::isButtonDown(sf::Mouse::Left)) {
                    next(Stage::Away);
                    other.takeFocus();
                    testing_support::sendKey("Right", false, 0, other.id());
                    testing_support::sendKey("space", false, 0, other.id());
                }
                break;
            case Stage::Away:
                if (!Keyboard::isKeyDown(sf::Keyboard::Right)) {
                    releasedTogether = Keyboard::isKeyReleased(sf::Keyboard::Right) &&
                                       Keyboard::isKeyReleased(sf::Keyboard::Space) &&
                                       Mouse::isButtonReleased(sf::Mouse::Left);
                    next(Stage::MouseUp);
                    // The pointer stays grabbed by the window the button went down in, so X
                    // brings this release to the game; the move after it marks its arrival.
                    testing_support::sendButton(1, false);
                    testing_support::movePointer(7, 7);
                }
                break;
            case Stage::MouseUp:
                if (Mouse::getPos() == vorn::Vector<int>{7, 7}) {
                    next(Stage::Back);
                    testing_support::refocus();
                    testing_support::sendKey("space", true);
                }
                break;
            case Stage::Back:
                if (Keyboard::isKeyDown(sf::Keyboard::Space)) {
                    next(Stage::Done);
                    testing_support::sendKey("space", false);
                }
                break;
            case Stage::Done:
                break;
            }
        },
        [&](LoopWorld&) { return stage == Stage::Done; });

    ASSERT_EQ(stage, Stage::Done) << "stuck at stage " << static_cast<int>(stage) << " since frame "
                                  << stageFrame;
    EXPECT_FALSE(journal->has("A:frame limit"));
    EXPECT_TRUE(releasedTogether) << "the keys and the button were not released in one frame";
    EXPECT_EQ(rightReleases, 1);
    EXPECT_EQ(spaceReleases, 1);
    EXPECT_EQ(leftReleases, 1) << "the button's release from X made a second edge";
    EXPECT_EQ(spacePresses, 2) << "the press after coming back did not register";
}

TEST(GameEvents, MouseEventsReachTheMouse) {
    openWindow();
    enum class Stage { Move, Wheel, Press, Release, Done };
    Stage stage = Stage::Move;
    int stageFrame = 0;
    const auto journal = runUntil(
        [&](LoopWorld& self) {
            const auto next = [&](Stage s, const std::function<void()>& send) {
                stage = s;
                stageFrame = self.frame();
                send();
            };
            switch (stage) {
            case Stage::Move:
                if (self.frame() == 2) {
                    testing_support::movePointer(100, 120);
                }
                if (vorn::Mouse::getPos() == vorn::Vector<int>{100, 120}) {
                    next(Stage::Wheel, [] {
                        testing_support::sendButton(4, true);
                        testing_support::sendButton(4, false);
                    });
                }
                break;
            case Stage::Wheel:
                if (vorn::Mouse::wheelDelta() == 1) {
                    next(Stage::Press, [] { testing_support::sendButton(1, true); });
                }
                break;
            case Stage::Press:
                if (vorn::Mouse::isButtonPressed(sf::Mouse::Left)) {
                    next(Stage::Release, [] { testing_support::sendButton(1, false); });
                }
                break;
            case Stage::Release:
                if (vorn::Mouse::isButtonReleased(sf::Mouse::Left)) {
                    next(Stage::Done, [] {});
                }
                break;
            case Stage::Done:
                break;
            }
        },
        [&](LoopWorld&) { return stage == Stage::Done; });

    EXPECT_EQ(stage, Stage::Done) << "stuck at stage " << static_cast<int>(stage) << " since frame "
                                  << stageFrame;
    EXPECT_FALSE(journal->has("A:frame limit"));
}

// A world that says in the log when it is destroyed, to show where in the exit that happens.
class LoggingWorld : public vorn::World {
public:
    explicit LoggingWorld(std::string name) : name_(std::move(name)) {}
    ~LoggingWorld() override { vorn::Game::log << name_ << " destroyed" << std::endl; }

    void update() override {
        vorn::World::update();
        vorn::Game::makeWorld<LoggingWorld>("pending world");
        vorn::Game::stop();
    }

private:
    std::string name_;
};

// Runs `scenario` in a child process that then exits normally, and gives back the log
// messages that the child wrote (statics destroyed at exit included) and its exit status.
std::pair<Lines, int> runInChild(const std::function<void()>& scenario) {
    const std::size_t logStart = logMessages().size();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        scenario();
        std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {messagesFrom(logStart), status};
}

struct ExitCase {
    const char* name;
    std::function<void()> scenario;
    Lines childLog;
};

TEST(GameExitInNewProcess, StaticsAreDestroyedInReverseAndTheLogClosesLast) {
    REQUIRE_FRESH_PROCESS();
    const std::vector<ExitCase> cases{
        {"loop ran",
         [] {
             openWindow();
             vorn::Game::makeWorld<LoggingWorld>("stacked world");
             vorn::Game::run();
         },
         {"Opening Window", "Entering game loop", "Adding game world to stack", "Exiting game loop",
          "pending world destroyed", "stacked world destroyed", "Closing Window",
          "Closing log file"}},
        {"window opened, loop never ran",
         [] { openWindow(); },
         {"Opening Window", "Closing Window", "Closing log file"}},
        {"nothing done", [] {}, {"Closing log file"}},
    };
    for (const auto& exitCase : cases) {
        SCOPED_TRACE(exitCase.name);
        const auto [childLog, status] = runInChild(exitCase.scenario);
        EXPECT_TRUE(WIFEXITED(status)) << "the child died at exit, status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(childLog, exitCase.childLog);
    }
}

// How a misuse in a child process ended: the kind and message of the exception that it threw,
// or what ended the process instead, and the log messages that the child wrote.
struct Outcome {
    std::string ending;
    std::string message;
    Lines childLog;
};

Outcome misuseInChild(const std::function<void()>& misuse) {
    const std::string report = "misuse.txt";
    std::remove(report.c_str());
    const auto [childLog, status] = runInChild([&misuse, &report] {
        std::string ending = "no exception";
        std::string message;
        try {
            misuse();
        } catch (const std::invalid_argument& error) {
            ending = "std::invalid_argument";
            message = error.what();
        } catch (const std::logic_error& error) {
            ending = "std::logic_error";
            message = error.what();
        } catch (const std::exception& error) {
            ending = "another exception";
            message = error.what();
        }
        std::ofstream(report) << ending << '\n' << message;
    });
    if (WIFSIGNALED(status)) {
        return {"ended by signal " + std::to_string(WTERMSIG(status)), "", childLog};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {"exited with status " + std::to_string(WEXITSTATUS(status)), "", childLog};
    }
    const std::string text = testing_support::readFile(report);
    const std::size_t lineEnd = text.find('\n');
    return {text.substr(0, lineEnd), lineEnd == std::string::npos ? "" : text.substr(lineEnd + 1),
            childLog};
}

// A world for the loop to run; its frame limit ends a loop that runs without pacing.
void makeShortWorld() { vorn::Game::makeWorld<LoopWorld>("A", newJournal(), LoopWorld::Step{}, 5); }

std::function<void()> initializing(vorn::Vector<unsigned int> size) {
    return [size] { vorn::Game::initialize(size, 60); };
}

// The engine used out of order, or with a size no window can have: each misuse ends in an
// exception that names the call and what it needs, and leaves nothing half done; none spins,
// reads through null or lets the X server end the program.
TEST(GameMisuseInNewProcess, EachMisuseThrowsNamingTheCallAndWhatItNeeds) {
    REQUIRE_FRESH_PROCESS();
    struct Case {
        const char* name;
        std::function<void()> misuse;
        std::string ending;
        std::vector<std::string> inMessage;
        Lines childLog;
    };
    const std::string noInitialize = "call initialize first";
    const std::vector<Case> cases{
        {"run with a world, initialize never called",
         [] {
             makeShortWorld();
             vorn::Game::run();
         },
         "std::logic_error",
         {"vorn::Game::run", "vorn::Game::initialize", noInitialize},
         {"Closing log file"}},
        {"run with a world after initialize found no display",
         [] {
             unsetenv("DISPLAY");
             if (vorn::Game::initialize({320, 240}, 60)) {
                 std::_Exit(3);
             }
             makeShortWorld();
             vorn::Game::run();
         },
         "std::logic_error",
         {"vorn::Game::run", "vorn::Game::initialize", noInitialize},
         {"A graphical display is needed, but none could be opened (DISPLAY unset)",
          "Closing log file"}},
        {"run with a world, the facade's window left unopened by another",
         [] {
             const vorn::Window other({320, 240}, "other");
             vorn::Game::initialize({320, 240}, 60);
             makeShortWorld();
             vorn::Game::run();
         },
         "std::logic_error",
         {"vorn::Game::run", "open window", "did not open"},
         {"Opening Window", "Window already exists", "Closing Window", "Closing log file"}},
        {"window()-> before initialize",
         [] { vorn::Game::window()->setCaption("Hello"); },
         "std::logic_error",
         {"vorn::Game::window()", "vorn::Game::initialize", noInitialize},
         {"Closing log file"}},
        {"*window() before initialize",
         [] { (*vorn::Game::window()).setBackgroundColor(sf::Color::Red); },
         "std::logic_error",
         {"vorn::Game::window()", "vorn::Game::initialize", noInitialize},
         {"Closing log file"}},
        {"initialize with a size of 0 x 0",
         initializing({0, 0}),
         "std::invalid_argument",
         {"vorn::Game::initialize", "0 x 0 pixels", "from 1 to 65535"},
         {"Closing log file"}},
        {"initialize with a height of 0",
         initializing({800, 0}),
         "std::invalid_argument",
         {"vorn::Game::initialize", "800 x 0 pixels"},
         {"Closing log file"}},
        {"initialize with a width of 0",
         initializing({0, 600}),
         "std::invalid_argument",
         {"vorn::Game::initialize", "0 x 600 pixels"},
         {"Closing log file"}},
        // X carries a side in 16 bits: this one would arrive as 0.
        {"initialize with a width past 16 bits",
         initializing({65536, 600}),
         "std::invalid_argument",
         {"vorn::Game::initialize", "65536 x 600 pixels"},
         {"Closing log file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = misuseInChild(c.misuse);
        EXPECT_EQ(outcome.ending, c.ending);
        for (const std::string& part : c.inMessage) {
            EXPECT_NE(outcome.message.find(part), std::string::npos)
                << "\"" << part << "\" is not in \"" << outcome.message << "\"";
        }
        EXPECT_EQ(outcome.childLog, c.childLog);
    }
}

// A refused size leaves the facade as it was: no window, and the next call opens one.
TEST(GameMisuseInNewProcess, InitializeRefusingASizeLetsALaterCallOpenTheWindow) {
    REQUIRE_FRESH_PROCESS();
    EXPECT_THROW(vorn::Game::initialize({0, 0}, 60), std::invalid_argument);
    EXPECT_FALSE(vorn::Game::window());
    EXPECT_TRUE(vorn::Game::initialize({320, 240}, 30));
    ASSERT_TRUE(vorn::Game::window());
    EXPECT_TRUE(vorn::Game::window()->SFMLWindow().isOpen());
    EXPECT_EQ(vorn::Game::fps, 30);
}

// A stop signal ends the loop after the frame in which it came, as the close button does, and
// the program then exits normally with its log closed. A signal ignored from the start, as
// under nohup, stays ignored: that loop runs on to its frame limit.
TEST(GameExitInNewProcess, StopSignalsEndTheLoopAndTheLogCloses) {
    REQUIRE_FRESH_PROCESS();
    struct Case {
        int signal;
        std::string name;
        bool ignoredFromStart;
    };
    const std::vector<Case> cases{{SIGTERM, "SIGTERM", false},
                                  {SIGINT, "SIGINT", false},
                                  {SIGHUP, "SIGHUP", false},
                                  {SIGHUP, "SIGHUP", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.ignoredFromStart ? " ignored from the start" : ""));
        const auto [childLog, status] = runInChild([&c] {
            std::signal(c.signal, c.ignoredFromStart ? SIG_IGN : SIG_DFL);
            openWindow();
            vorn::Game::makeWorld<LoopWorld>(
                "A", newJournal(),
                [&c](LoopWorld& self) {
                    if (self.frame() == 3) {
                        std::raise(c.signal);
                    }
                },
                20);
            vorn::Game::run();
        });
        EXPECT_TRUE(WIFEXITED(status)) << "the child died, status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        Lines expected{"Opening Window",    "Entering game loop", "Adding game world to stack",
                       "Exiting game loop", "Closing Window",     "Closing log file"};
        if (!c.ignoredFromStart) {
            expected.insert(expected.begin() + 3, "Stopping on " + c.name);
        }
        EXPECT_EQ(childLog, expected);
    }
}

// Without a display the window is not opened (SFML would end the program): the facade says so
// on the standard error and in the log, and reports the failure.
TEST(GameInitializeInNewProcess, WithoutADisplayItSaysWhichWasTriedAndFails) {
    REQUIRE_FRESH_PROCESS();
    const std::vector<std::pair<const char*, std::string>> displays{
        {nullptr, "DISPLAY unset"}, {":4711", "DISPLAY=:4711"}, {"", "DISPLAY="}};
    const std::string errors = "initialize-stderr.txt";
    for (const auto& [display, tried] : displays) {
        SCOPED_TRACE(tried);
        const auto [childLog, status] = runInChild([display = display, &errors] {
            if (std::freopen(errors.c_str(), "w", stderr) == nullptr) {
                std::_Exit(4);
            }
            if (display == nullptr) {
                unsetenv("DISPLAY");
            } else {
                setenv("DISPLAY", display, 1);
            }
            const bool opened = vorn::Game::initialize({320, 240}, 60);
            std::exit(opened ? 2 : vorn::Game::window() ? 3 : 0);
        });
        const std::string message =
            "A graphical display is needed, but none could be opened (" + tried + ")";
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: initialize succeeded; 3: a window was made";
        EXPECT_EQ(childLog, (Lines{message, "Closing log file"}));
        EXPECT_EQ(testing_support::readFile(errors), message + "\n");
    }
}

} // namespace
