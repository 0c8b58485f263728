/*
 * Exercises a stream buffer that passes each flushed message whole to the buffer behind it,
 * replaces repeats with counts, and can hold back one thread's messages. Text travels through an
 * ostream into the buffer under test and on to a string buffer, which the tests read. Unflushed
 * text and outstanding counts come out only when the buffer under test is destroyed, so tests that
 * expect them end its life before comparing.
 */
#include <Vorn/Utility/ErrorMessageBuffer.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A buffer in front of a string, as SFML's error stream would have it.
class ErrorMessageBufferTest : public ::testing::Test {
protected:
    // Declared before the buffer, so destroyed after it: the text written on destruction still has
    // somewhere to go.
    std::stringbuf target;
    std::optional<vorn::ErrorMessageBuffer> buffer{std::in_place, target};
    std::ostream stream{&*buffer};

    // The stream keeps pointing at the destroyed buffer, so a test must write nothing more after
    // this call.
    std::string closed() {
        buffer.reset();
        return target.str();
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

TEST_F(ErrorMessageBufferTest, MessagesFromManyThreadsComeOutWhole) {
    constexpr int threads = 4;
    constexpr int messagesEach = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([this, t] {
            // Written in pieces, as SFML does, so that unguarded writes would interleave.
            for (int i = 0; i < messagesEach; ++i) {
                // The flush in std::endl ends a message; the newline in the middle does not.
                // Thread and message numbers make each message unique, so none is swallowed as a
                // repeat.
                stream << "thread " << t << " message " << i << " part one\n"
                       << "thread " << t << " message " << i << " part two" << std::endl;
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    const std::vector<std::string> out = lines(closed());
    // 2 * 4 * 500 = 4000 lines. This must stop the test on failure, as the loop reads lines in
    // pairs and an odd count would run past the end.
    ASSERT_EQ(out.size(), std::size_t(2 * threads * messagesEach));
    for (std::size_t i = 0; i < out.size(); i += 2) {
        const std::string head = out[i].substr(0, out[i].size() - std::string(" part one").size());
        ASSERT_EQ(out[i], head + " part one") << "line " << i;
        ASSERT_EQ(out[i + 1], head + " part two") << "line " << i + 1;
    }
}

TEST_F(ErrorMessageBufferTest, RepeatsAreCountedNotSaid) {
    // Counts include the first saying and appear on reaching 10, 100 and 1000. Closing adds the
    // total unless it was just said: 1234 gets a fourth count line, 10 no second one. Only the
    // message's first line is quoted.
    const struct {
        int repeats;
        std::vector<std::string> expected;
    } cases[] = {
        {1, {"Failed to play", "  at source 3"}},
        {9, {"Failed to play", "  at source 3", "(said 9 times in all) Failed to play"}},
        {10, {"Failed to play", "  at source 3", "(said 10 times in all) Failed to play"}},
        {1000,
         {"Failed to play", "  at source 3", "(said 10 times in all) Failed to play",
          "(said 100 times in all) Failed to play", "(said 1000 times in all) Failed to play"}},
        {1234,
         {"Failed to play", "  at source 3", "(said 10 times in all) Failed to play",
          "(said 100 times in all) Failed to play", "(said 1000 times in all) Failed to play",
          "(said 1234 times in all) Failed to play"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.repeats) + " repeats");
        std::stringbuf out;
        {
            // A fresh buffer per case starts its counts at zero, and the inner scope closes it
            // before the output is read.
            vorn::ErrorMessageBuffer guarded(out);
            std::ostream stream(&guarded);
            for (int i = 0; i < c.repeats; ++i) {
                stream << "Failed to play\n  at source " << 3 << std::endl;
            }
        }
        EXPECT_EQ(lines(out.str()), c.expected);
    }
}

TEST_F(ErrorMessageBufferTest, DifferentMessagesAreEachSaidAndUnflushedTextIsKept) {
    stream << "first" << std::endl
           << "second" << std::endl
           << "first" << std::endl
           << "not flushed";
    EXPECT_EQ(target.str(), "first\nsecond\n");
    // The leftover text comes before the counts, and "second", said once, gets no count.
    EXPECT_EQ(lines(closed()), (std::vector<std::string>{"first", "second", "not flushed",
                                                         "(said 2 times in all) first"}));
}

} // namespace

namespace {

// A loader holds SFML's words while it loads, to put a failure in its own words; the music
// thread's messages meanwhile must still come out, and held words let through are said as
// they would have been.
TEST_F(ErrorMessageBufferTest, HeldMessagesWaitForTheirThreadAlone) {
    buffer->hold();
    stream << "held one" << std::endl << "held two" << std::endl;
    // Joining at once fixes the order of output and finishes the write before the target is read.
    std::thread([this] { stream << "from the music thread" << std::endl; }).join();
    EXPECT_EQ(target.str(), "from the music thread\n");

    const std::vector<std::string> held = buffer->release();
    EXPECT_EQ(held, (std::vector<std::string>{"held one\n", "held two\n"}));
    stream << "after the hold" << std::endl;
    // "held one" has not been said yet and comes out in full; the other text has, so it only
    // raises a count to 2. "held two" is not passed on and never appears.
    buffer->letThrough({"held one\n", "from the music thread\n"});
    EXPECT_EQ(lines(closed()),
              (std::vector<std::string>{"from the music thread", "after the hold", "held one",
                                        "(said 2 times in all) from the music thread"}));
}

} // namespace
