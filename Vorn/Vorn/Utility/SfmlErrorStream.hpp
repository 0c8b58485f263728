#pragma once

// Puts an ErrorMessageBuffer in front of SFML's error stream (sf::err()), so
// that what SFML reports from the main thread and from its music-streaming
// thread is written whole and without floods.

namespace vorn {

class SfmlErrorStream {
public:
    SfmlErrorStream() = delete;

    // Installs the buffer the first time it is called; later calls do nothing.
    // It stays until the statics are destroyed at exit, after every static
    // built after the first call, so call this before building anything that
    // may report through SFML while it is destroyed.
    static void guard();
};

} // namespace vorn
