#include <Vorn/Audio/AudioDevice.hpp>

#include <Vorn/Utility/SfmlErrorStream.hpp>

#include <AL/alc.h>

#include <iostream>

namespace vorn {

namespace {

bool openDefaultDevice() {
    // SFML reports through its error stream from the music thread as well.
    SfmlErrorStream::guard();
    ALCdevice* const device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        std::cerr << "No audio device could be opened; the game plays without sound" << std::endl;
        return false;
    }
    alcCloseDevice(device);
    return true;
}

} // namespace

bool AudioDevice::available() {
    static const bool available = openDefaultDevice();
    return available;
}

} // namespace vorn
