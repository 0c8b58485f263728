#pragma once

#include <Vorn/Utility/Timer.hpp>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace vorn {

namespace detail {
class LogFileWriter;
} // namespace detail

/// Collects the text written to a stream and hands all of it to a callback at each flush.
class Logger_buf : public std::stringbuf {
public:
    /// Receives the text collected since the last flush.
    using Sink = std::function<void(const std::string&)>;

    /// Hands each flush's text to `callback`.
    explicit Logger_buf(Sink callback);

protected:
    /// Hands the collected text to the sink and empties the buffer; returns 0.
    int sync() override;

private:
    Sink sink_;
};

/// The log: an output stream whose every flush becomes one entry in the log file, stamped with
/// the time since the log was created. Each entry reaches the disk when it is written, so a
/// crash loses nothing that was flushed. A log file that is not a regular file (a FIFO, a
/// device, a directory) is not written at all, and opening it never blocks: the program is
/// told so once on the standard error stream and runs on, its entries dropped, as it does when
/// writing fails (a full disk).
class Logger : public std::ostream {
public:
    /// Empties an existing file of that name; the first entry is "Log file created".
    explicit Logger(std::string fileName);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    /// The last entry is "Closing log file".
    ~Logger() override;

    /// Writes one entry: "[", the elapsed time, "] " and the message unchanged.
    void log(const std::string& message);

private:
    Timer timer_;
    std::unique_ptr<detail::LogFileWriter> file_;
    Logger_buf buf_;
};

} // namespace vorn
