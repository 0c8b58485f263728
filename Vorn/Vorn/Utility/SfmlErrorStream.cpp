#include <Vorn/Utility/SfmlErrorStream.hpp>

#include <Vorn/Utility/ErrorMessageBuffer.hpp>

#include <SFML/System/Err.hpp>

#include <ostream>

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

private:
    ErrorMessageBuffer buffer_;
    std::streambuf* previous_;
};

} // namespace

void SfmlErrorStream::guard() { static Installation installation; }

namespace {

// Installed before main, so that whatever redirects the stream later, a test
// among them, finds this buffer in place and puts it back when it is done.
const bool installedAtStart = (SfmlErrorStream::guard(), true);

} // namespace

} // namespace vorn
