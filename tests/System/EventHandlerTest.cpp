// The registry of condition/effect pairs: the order of a walk, registrations and withdrawals
// made during the walk, and the connection's one-time withdrawal.
#include <Vorn/System/EventHandler.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vorn::EventHandler;
using Lines = std::vector<std::string>;

// A pair that notes each call of its condition ("A?") and of its effect ("A").
std::unique_ptr<EventHandler::Connection> note(EventHandler& handler, Lines& calls,
                                               const std::string& name, bool holds = true) {
    return handler.connect(
        [&calls, name, holds] {
            calls.push_back(name + "?");
            return holds;
        },
        [&calls, name] { calls.push_back(name); });
}

TEST(EventHandler, WalkRunsEachHoldingEffectInRegistrationOrder) {
    EventHandler handler;
    Lines calls;
    const auto a = note(handler, calls, "A");
    const auto b = note(handler, calls, "B", false);
    const auto c = note(handler, calls, "C");

    handler.propagate();
    handler.propagate();

    // Each effect runs right after its own condition; a false condition is still asked once.
    EXPECT_EQ(calls, (Lines{"A?", "A", "B?", "C?", "C", "A?", "A", "B?", "C?", "C"}));
}

TEST(EventHandler, ConditionIsAskedAtTheWalkNotAtRegistration) {
    EventHandler handler;
    bool state = false;
    int runs = 0;
    const auto pair = handler.connect([&state] { return state; }, [&runs] { ++runs; });
    handler.propagate();
    state = true;
    handler.propagate();
    EXPECT_EQ(runs, 1);
}

TEST(EventHandler, PairRegisteredByAnEffectRunsLaterInTheSameWalk) {
    EventHandler handler;
    Lines calls;
    std::vector<std::unique_ptr<EventHandler::Connection>> added;
    const auto a = handler.connect([] { return true; },
                                   [&] {
                                       if (added.empty()) {
                                           added.push_back(note(handler, calls, "New"));
                                       }
                                   });
    const auto b = note(handler, calls, "B");

    handler.propagate();
    EXPECT_EQ(calls, (Lines{"B?", "B", "New?", "New"}));
}

TEST(EventHandler, PairWithdrawnByAnEarlierEffectIsSkipped) {
    EventHandler handler;
    Lines calls;
    std::unique_ptr<EventHandler::Connection> later;
    std::unique_ptr<EventHandler::Connection> earlier = note(handler, calls, "E");
    const auto a = handler.connect([] { return true; },
                                   [&] {
                                       calls.push_back("A");
                                       later.reset();
                                       // Withdrawing a pair the walk has passed does not disturb it
                                       // either.
                                       earlier->disconnect();
                                   });
    later = note(handler, calls, "L");
    const auto last = note(handler, calls, "Z");

    handler.propagate();
    EXPECT_EQ(calls, (Lines{"E?", "E", "A", "Z?", "Z"}));

    calls.clear();
    handler.propagate();
    EXPECT_EQ(calls, (Lines{"A", "Z?", "Z"}));
}

TEST(EventHandler, ConnectionWithdrawsItsPairOnce) {
    EventHandler handler;
    Lines calls;
    auto first = note(handler, calls, "A");
    auto second = note(handler, calls, "B");
    const auto third = note(handler, calls, "C");

    first.reset();
    second->disconnect();
    second->disconnect();
    handler.propagate();
    EXPECT_EQ(calls, (Lines{"C?", "C"}));

    // Destroying a connection already disconnected leaves the other pairs alone.
    second.reset();
    calls.clear();
    handler.propagate();
    EXPECT_EQ(calls, (Lines{"C?", "C"}));
}

TEST(EventHandler, IdsKeepCountingAcrossHandlers) {
    EventHandler first;
    EventHandler second;
    Lines calls;
    const auto a = note(first, calls, "A");
    const auto b = note(second, calls, "B");
    const auto c = note(first, calls, "C");

    const auto idA = a->getIterator()->id;
    const auto idB = b->getIterator()->id;
    const auto idC = c->getIterator()->id;
    EXPECT_LT(idA, idB);
    EXPECT_LT(idB, idC);
}

} // namespace
