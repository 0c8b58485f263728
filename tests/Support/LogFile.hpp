// Reads the log file back as entries, each split into its time stamp and its text, so tests can
// check what was logged, in which order and how often, while the log is still open.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct LogEntry {
    std::string stamp; // hours:minutes:seconds, without the brackets
    std::string text;  // the text as written, line end included
};

std::string readFile(const std::string& path);

std::vector<LogEntry> logEntries(const std::string& path = "log.txt");

// The texts of the entries, each without its final line end.
std::vector<std::string> logMessages(const std::string& path = "log.txt");

// The number of entries that carry exactly `message`.
int countLogEntries(const std::string& message, const std::string& path = "log.txt");

} // namespace testing_support
