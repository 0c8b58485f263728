/*
 * Gathers what each thread writes until that thread flushes, then passes it to the target buffer
 * as one message, thinning out repeats. Text collects in pending_ through xsputn; sync moves it on
 * to say, or to the thread's held list between hold and release, and letThrough can feed such a
 * list to say later. One mutex guards the maps and the target.
 */
#include <Vorn/Utility/ErrorMessageBuffer.hpp>

#include <utility>

namespace vorn {

namespace {

bool isPowerOfTen(std::size_t n) {
    // 100 goes to 10, then 1, and passes; 120 stops at 12 and fails, as does 0, which never enters
    // the loop.
    while (n >= 10 && n % 10 == 0)
        n /= 10;
    return n == 1;
}

// The first line of a message, which names it well enough beside a count.
std::string headline(const std::string& message) { return message.substr(0, message.find('\n')); }

} // namespace

ErrorMessageBuffer::ErrorMessageBuffer(std::streambuf& target) : target_(target) {}

ErrorMessageBuffer::~ErrorMessageBuffer() {
    const std::lock_guard lock(mutex_);
    // Text that was never flushed goes out directly, neither counted nor held back as a repeat.
    for (const auto& [thread, text] : pending_) {
        if (!text.empty())
            write(text + "\n");
    }
    // A message said 57 times was last counted at 10, so its final total is still owed.
    for (const auto& [message, repeats] : said_) {
        if (repeats.times > repeats.said)
            sayCount(message, repeats.times);
    }
    target_.pubsync();
}

ErrorMessageBuffer::int_type ErrorMessageBuffer::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    const char text = traits_type::to_char_type(character);
    xsputn(&text, 1);
    return character;
}

std::streamsize ErrorMessageBuffer::xsputn(const char* text, std::streamsize count) {
    const std::lock_guard lock(mutex_);
    pending_[std::this_thread::get_id()].append(text, static_cast<std::size_t>(count));
    return count;
}

int ErrorMessageBuffer::sync() {
    std::string message;
    const std::lock_guard lock(mutex_);
    const auto found = pending_.find(std::this_thread::get_id());
    if (found == pending_.end() || found->second.empty())
        return 0;
    message.swap(found->second);
    // Music threads come and go; their entries go with their messages.
    pending_.erase(found);
    if (const auto holding = held_.find(std::this_thread::get_id()); holding != held_.end()) {
        holding->second.push_back(std::move(message));
        return 0;
    }
    say(message);
    return target_.pubsync();
}

void ErrorMessageBuffer::hold() {
    const std::lock_guard lock(mutex_);
    // A second hold on the same thread keeps what the first has gathered; a single release ends
    // both.
    held_.try_emplace(std::this_thread::get_id());
}

std::vector<std::string> ErrorMessageBuffer::release() {
    const std::lock_guard lock(mutex_);
    const auto found = held_.find(std::this_thread::get_id());
    if (found == held_.end())
        return {};
    std::vector<std::string> messages = std::move(found->second);
    held_.erase(found);
    return messages;
}

void ErrorMessageBuffer::letThrough(const std::vector<std::string>& messages) {
    if (messages.empty())
        return;
    const std::lock_guard lock(mutex_);
    for (const std::string& message : messages)
        say(message);
    target_.pubsync();
}

// The caller must hold mutex_. The first saying is written in full, the 2nd to 9th are silent, and
// the 10th, 100th and so on write only a count.
void ErrorMessageBuffer::say(const std::string& message) {
    const auto found = said_.find(message);
    if (found == said_.end()) {
        // Once the table is full, a new message is written every time, uncounted, so memory stays
        // bounded.
        if (said_.size() < maxRemembered)
            said_.emplace(message, Repeats{1, 1});
        write(message);
        return;
    }
    Repeats& repeats = found->second;
    ++repeats.times;
    if (isPowerOfTen(repeats.times)) {
        sayCount(message, repeats.times);
        repeats.said = repeats.times;
    }
}

void ErrorMessageBuffer::sayCount(const std::string& message, std::size_t times) {
    write("(said " + std::to_string(times) + " times in all) " + headline(message) + "\n");
}

void ErrorMessageBuffer::write(const std::string& text) {
    target_.sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace vorn
