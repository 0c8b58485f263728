#include <Vorn/Utility/SfmlErrorStream.hpp>

#include <Vorn/Utility/ErrorMessageBuffer.hpp>

#include <SFML/System/Err.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace vorn {

namespace {

// Writes to SFML's own buffer, which lives as long as sf::err() itself: that
// stream is built by the first call to sf::err() below, before this object, and
// so is destroyed after it.
class Installation {
public:
    Installation() : buffer_(*sf::err().rdbuf()), previous_(sf::err().rdbuf(&buffer_)) {}

    // Whoever put another buffer in front since then restores it themselves.
    ~Installation() {
        if (sf::err().rdbuf() == &buffer_)
            sf::err().rdbuf(previous_);
    }

    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    // The buffer, if it is still the one SFML writes to.
    ErrorMessageBuffer* inFront() { return sf::err().rdbuf() == &buffer_ ? &buffer_ : nullptr; }

private:
    ErrorMessageBuffer buffer_;
    std::streambuf* previous_;
};

Installation& installation() {
    static Installation installed;
    return installed;
}

} // namespace

void SfmlErrorStream::guard() { installation(); }

SfmlErrorStream::Hold::Hold() : buffer_(installation().inFront()) {
    if (buffer_)
        buffer_->hold();
}

SfmlErrorStream::Hold::~Hold() {
    if (!buffer_)
        return;
    const std::vector<std::string> said = buffer_->release();
    if (!discarded_)
        buffer_->letThrough(said);
}

void SfmlErrorStream::Hold::discard() { discarded_ = true; }

namespace {

// Installed before main, so that whatever redirects the stream later, a test
// among them, finds this buffer in place and puts it back when it is done.
const bool installedAtStart = (SfmlErrorStream::guard(), true);

} // namespace

} // namespace vorn
