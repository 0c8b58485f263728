// Reads the log file back as entries, each split into its time stamp and its text, so tests can
// check what was logged, in which order and how often, while the log is still open.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace testing_support {

struct LogEntry {
    std::string stamp; // hours:minutes:seconds, without the brackets
    std::string text;  // the text as written, line end included
};

inline std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::vector<LogEntry> logEntries(const std::string& path = "log.txt") {
    static const std::regex stamp(R"(\[(\d+:\d+:\d+(?:\.\d+)?)\] )");
    const std::string content = readFile(path);
    std::vector<LogEntry> entries;
    for (auto match = std::sregex_iterator(content.begin(), content.end(), stamp);
         match != std::sregex_iterator(); ++match) {
        entries.push_back({(*match)[1].str(), {}});
        const auto textStart = static_cast<std::size_t>(match->position() + match->length());
        auto next = std::next(match);
        const auto textEnd = next == std::sregex_iterator()
                                 ? content.size()
                                 : static_cast<std::size_t>(next->position());
        entries.back().text = content.substr(textStart, textEnd - textStart);
    }
    return entries;
}

// The texts of the entries, each without its final line end.
inline std::vector<std::string> logMessages(const std::string& path = "log.txt") {
    std::vector<std::string> messages;
    for (const auto& entry : logEntries(path)) {
        std::string text = entry.text;
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        messages.push_back(text);
    }
    return messages;
}

// The number of entries that carry exactly `message`.
inline int countLogEntries(const std::string& message, const std::string& path = "log.txt") {
    const std::vector<std::string> messages = logMessages(path);
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

} // namespace testing_support
