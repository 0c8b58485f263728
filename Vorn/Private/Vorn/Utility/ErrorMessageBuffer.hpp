#pragma once

// A stream buffer for an error stream that several threads write to, such as
// SFML's (the main thread and the thread that streams music both report there).
// Each thread's text up to its flush is one message, written whole under a lock,
// so messages never interleave. A message already said is counted rather than
// said again, and its count is said at the 10th, 100th, 1000th... time and, if
// it grew since, when the buffer is destroyed: a fault met every frame can no
// longer flood the output. A thread may hold its messages back for a while, to
// say them in other words or to let them through after all.

#include <cstddef>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vorn {

class ErrorMessageBuffer : public std::streambuf {
public:
    // Messages go to `target`, which must outlive this buffer.
    explicit ErrorMessageBuffer(std::streambuf& target);
    ~ErrorMessageBuffer() override;

    ErrorMessageBuffer(const ErrorMessageBuffer&) = delete;
    ErrorMessageBuffer& operator=(const ErrorMessageBuffer&) = delete;

    // From now on, the calling thread's messages are kept rather than written.
    void hold();
    // Ends the calling thread's hold and returns the messages it kept, in order, each as
    // written; letThrough() says them after all, as if they came now.
    std::vector<std::string> release();
    void letThrough(const std::vector<std::string>& messages);

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    struct Repeats {
        std::size_t times = 0;
        std::size_t said = 0; // the count last written out
    };

    // Distinct messages remembered; past this many, new ones are said but not counted.
    static constexpr std::size_t maxRemembered = 1024;

    void say(const std::string& message);
    void sayCount(const std::string& message, std::size_t times);
    void write(const std::string& text);

    std::streambuf& target_;
    std::mutex mutex_;
    std::unordered_map<std::thread::id, std::string> pending_;
    std::unordered_map<std::thread::id, std::vector<std::string>> held_;
    std::unordered_map<std::string, Repeats> said_;
};

} // namespace vorn
