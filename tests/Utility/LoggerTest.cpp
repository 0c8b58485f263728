// The log: one entry per flush, each stamped with the time since the log was made, every entry
// on the disk as soon as it is written, and the closing entry last.
#include "Support/LogFile.hpp"
#include "Support/ManualClock.hpp"
#include "Support/Pattern.hpp"

#include <Vorn/Utility/Logger.hpp>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::logEntries;
using testing_support::LogEntry;
using testing_support::readFile;
using Texts = std::vector<std::string>;

// The tests share this one file, relative to the working directory, so they must not run at the
// same time there. Each new log empties it.
const std::string path = "logger-test.txt";

// Leaves out the stamps, which differ from run to run on the real clock.
Texts texts(const std::vector<LogEntry>& entries) {
    Texts result;
    for (const auto& entry : entries) {
        result.push_back(entry.text);
    }
    return result;
}

TEST(Logger, EmptiesAnExistingFileAndOpensWithItsFirstEntry) {
    // The temporary stream closes at the end of this statement, so the old text is in the file
    // before the log opens it.
    std::ofstream(path) << "left over from an earlier run\n";
    vorn::Logger log(path);
    // The real clock runs here, so a fraction of a second may show, but no whole second.
    EXPECT_TRUE(testing_support::Pattern(R"(\[0:0:0(\.\d+)?\] Log file created\n)")
                    .matchesWhole(readFile(path)))
        << readFile(path);
}

TEST(Logger, EveryFlushedEntryIsOnTheDiskAtOnce) {
    vorn::Logger log(path);
    log << "first" << std::endl;
    EXPECT_EQ(texts(logEntries(path)), (Texts{"Log file created\n", "first\n"}));

    // Text not yet flushed stays out of the file.
    log << "pending";
    EXPECT_EQ(texts(logEntries(path)).size(), 2u);
    log << std::flush;
    // A flush alone adds no line end, so the entry's text has none either.
    EXPECT_EQ(texts(logEntries(path)).back(), "pending");
}

TEST(Logger, OneFlushMakesOneEntryWhateverItHolds) {
    vorn::Logger log(path);
    log << "two "
        << "pieces" << std::endl;
    log << "line one\nline two\n" << std::flush;
    // Nothing is pending here, yet the flush still makes an entry, the empty text expected below.
    log << std::flush;
    log << std::hex << 255 << std::dec << ' ' << 1.5 << std::endl;

    const auto entries = logEntries(path);
    EXPECT_EQ(texts(entries), (Texts{"Log file created\n", "two pieces\n", "line one\nline two\n",
                                     "", "ff 1.5\n"}));
    // The empty entry is the stamp alone, with no line end after it.
    EXPECT_NE(readFile(path).find("] [" + entries[4].stamp + "] ff 1.5\n"), std::string::npos);
}

TEST(Logger, StampsCountFromTheLogsCreation) {
    // The clock has to be in place before the log is made, so that the creation time and the later
    // stamp come from the same clock.
    testing_support::ManualClock clock;
    vorn::Logger log(path);
    clock.advance(std::chrono::milliseconds(1100));
    log << "later" << std::endl;
    const auto entries = logEntries(path);
    ASSERT_EQ(entries.size(), 2u);
    // 1100 ms is one second and a tenth, written without trailing zeros.
    EXPECT_EQ(entries[1].stamp, "0:0:1.1");
}

TEST(Logger, ClosingEntryComesLastAndTakesUnflushedText) {
    {
        // The log's destructor writes the closing entry, so the file is read only after this
        // scope.
        vorn::Logger log(path);
        log << "entry" << std::endl;
        log << "never flushed, ";
    }
    EXPECT_EQ(texts(logEntries(path)),
              (Texts{"Log file created\n", "entry\n", "never flushed, Closing log file\n"}));
}

TEST(Logger, FileThatCannotBeOpenedDropsEntriesQuietly) {
    const std::string nowhere = "no-such-folder/log.txt";
    ASSERT_FALSE(std::filesystem::exists("no-such-folder"));
    {
        vorn::Logger log(nowhere);
        log << "lost" << std::endl;
        // The stream stays good although the file never opened, so a caller cannot learn of the
        // failure from its state.
        EXPECT_TRUE(log.good());
    }
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// What stands where the log file should be, made fresh under a name of its own: each name is
// reported once per run.
struct NotARegularFile {
    const char* name;
    const char* kind;
    void (*make)(const std::string& path);
};

void makeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }
void makeDirectory(const std::string& path) { std::filesystem::create_directory(path); }
void makeDeviceLink(const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }

class LoggerOnAFileOfAnotherKind : public testing::TestWithParam<NotARegularFile> {};

// An ordinary open of a FIFO that nobody reads blocks for ever, before main when it is the
// game's log; a device or a directory would take the entries or refuse them unexplained.
TEST_P(LoggerOnAFileOfAnotherKind, SaysSoOnceAndRunsOnWithoutBlocking) {
    const NotARegularFile& file = GetParam();
    const std::string where = std::string("log-on-") + file.name;
    std::filesystem::remove_all(where);
    file.make(where);

    testing::internal::CaptureStderr();
    {
        vorn::Logger log(where);
        log << "dropped" << std::endl;
        EXPECT_TRUE(log.good());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Not writing \"" + where + "\": it is a " + file.kind +
                        ", not a regular file; the game runs on without a log file\n");
    std::filesystem::remove_all(where);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoggerOnAFileOfAnotherKind,
                         testing::Values(NotARegularFile{"fifo", "FIFO", makeFifo},
                                         NotARegularFile{"directory", "directory", makeDirectory},
                                         NotARegularFile{"device", "character device",
                                                         makeDeviceLink}),
                         [](const testing::TestParamInfo<NotARegularFile>& info) {
                             return std::string(info.param.name);
                         });

// A reader on the FIFO lets a writer's open succeed; the file's type, read from the open file,
// still keeps the entries out of it.
TEST(Logger, FifoWithAReaderGetsNoEntries) {
    const std::string where = "log-on-read-fifo";
    std::filesystem::remove(where);
    ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0);
    const int reader = ::open(where.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    testing::internal::CaptureStderr();
    {
        vorn::Logger log(where);
        log << "dropped" << std::endl;
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("it is a FIFO"), std::string::npos);
    std::array<char, 64> read{};
    EXPECT_LE(::read(reader, read.data(), read.size()), 0) << "the log wrote into the FIFO";
    ::close(reader);
    std::filesystem::remove(where);
}

TEST(Logger, TextReachingTheBufferGoesToTheCallbackAtEachFlush) {
    std::vector<std::string> handed;
    // The callback holds a reference to handed, which is declared first and so outlives the
    // buffer.
    vorn::Logger_buf buffer([&handed](const std::string& text) { handed.push_back(text); });
    std::ostream stream(&buffer);
    stream << "a" << 1 << std::flush;
    stream << std::flush;
    stream << "b\nc\n" << std::flush;
    // The pieces "a" and 1 arrive joined, the empty flush still calls back, and line ends inside a
    // text do not split it.
    EXPECT_EQ(handed, (std::vector<std::string>{"a1", "", "b\nc\n"}));
}

} // namespace
