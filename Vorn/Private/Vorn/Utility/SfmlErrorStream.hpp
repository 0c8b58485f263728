#pragma once

// Puts an ErrorMessageBuffer in front of SFML's error stream (sf::err()), so
// that what SFML reports from the main thread and from its music-streaming
// thread is written whole and without floods.

namespace vorn {

class ErrorMessageBuffer;

class SfmlErrorStream {
public:
    SfmlErrorStream() = delete;

    // Installs the buffer the first time it is called; later calls do nothing.
    // It stays until the statics are destroyed at exit, after every static
    // built after the first call, so call this before building anything that
    // may report through SFML while it is destroyed.
    static void guard();

    // While alive, what SFML reports from the calling thread is held back. Unless discard()
    // was called, it is said when the hold ends; so a loader can put what SFML said about a
    // failed load in its own words, and leave SFML's words about a load that worked alone.
    // Where something else stands in front of SFML's error stream (a test), nothing is held.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // What SFML said is dropped when the hold ends.
        void discard();

    private:
        ErrorMessageBuffer* buffer_;
        bool discarded_ = false;
    };
};

} // namespace vorn
