/*
 * Reads the whole log into memory and cuts it at its time stamps, not at line ends, so an entry
 * may span several lines. The message list and the count build on that split. A file that can't be
 * opened reads as empty and gives no entries.
 */
#include "Support/LogFile.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

namespace testing_support {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<LogEntry> logEntries(const std::string& path) {
    // Matches "[12:34:56.789] " with its trailing space, the fraction being optional; group 1
    // leaves out the brackets.
    static const std::regex stamp(R"(\[(\d+:\d+:\d+(?:\.\d+)?)\] )");
    const std::string content = readFile(path);
    std::vector<LogEntry> entries;
    for (auto match = std::sregex_iterator(content.begin(), content.end(), stamp);
         match != std::sregex_iterator(); ++match) {
        entries.push_back({(*match)[1].str(), {}});
        const auto textStart = static_cast<std::size_t>(match->position() + match->length());
        auto next = std::next(match);
        // An entry's text ends where the next stamp begins, and the last one runs to the end of
        // the content.
        const auto textEnd = next == std::sregex_iterator()
                                 ? content.size()
                                 : static_cast<std::size_t>(next->position());
        entries.back().text = content.substr(textStart, textEnd - textStart);
    }
    return entries;
}

std::vector<std::string> logMessages(const std::string& path) {
    std::vector<std::string> messages;
    for (const auto& entry : logEntries(path)) {
        std::string text = entry.text;
        // Takes off one line end only, so blank lines at the end of a message still count when
        // comparing.
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        messages.push_back(text);
    }
    return messages;
}

int countLogEntries(const std::string& message, const std::string& path) {
    const std::vector<std::string> messages = logMessages(path);
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

} // namespace testing_support
