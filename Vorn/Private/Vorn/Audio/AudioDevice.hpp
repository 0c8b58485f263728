#pragma once

// Whether this machine can play sound at all. Without an audio device SFML
// still builds its sounds and streams, and every call on them fails and reports
// on the error stream, every frame and from two threads; so without one the
// engine builds no SFML audio object and its sounds and music stay silent.

namespace vorn {

class AudioDevice {
public:
    AudioDevice() = delete;

    // Opens and closes the default OpenAL device the first time it is called
    // and answers from that ever after. Without a device it says so once on
    // the standard error stream.
    static bool available();

    // The volume SFML gives a new sound or stream, which silent ones report.
    static constexpr float fullVolume = 100.0f;
};

} // namespace vorn
