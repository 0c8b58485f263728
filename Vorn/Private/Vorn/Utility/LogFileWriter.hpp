#pragma once

// The file that the log writes its entries to. It is opened without blocking and used only if
// it is a regular file, checked on the open file itself, so that nothing swapped in between a
// check and the open can stop the program: a FIFO would block an ordinary open until some
// reader came, and a device or a directory is no place for a log. A file that cannot be used,
// or a write that fails (a full disk), is said once on the standard error stream; the program
// runs on and the entries are dropped.

#include <string>
#include <string_view>

namespace vorn::detail {

class LogFileWriter {
public:
    // Opens `path`, emptied; made if it does not exist.
    explicit LogFileWriter(std::string path);
    ~LogFileWriter();
    LogFileWriter(const LogFileWriter&) = delete;
    LogFileWriter& operator=(const LogFileWriter&) = delete;

    // Appends `text` whole, or as much as the file takes.
    void write(std::string_view text);

private:
    std::string path_;
    int descriptor_ = -1;
};

} // namespace vorn::detail
