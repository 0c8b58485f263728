#pragma once

// A short sound held in memory and played by a voice of its own. Copies share
// the decoded samples but each has its own voice, so they can sound at once
// with their own volume and looping. On a machine without an audio device
// (see AudioDevice) no sound is built at all: loads fail and playing is silent.

#include <Vorn/System/Vector.hpp>

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <memory>
#include <optional>
#include <string>

namespace vorn {

class SoundEffect {
public:
    SoundEffect();
    explicit SoundEffect(std::string path);

    // Loads the samples once; a second call on a loaded object only logs
    // "SoundEffect already loaded!" and returns true. A file that cannot be
    // read returns false and leaves the object silent, so it may be retried.
    // Only a regular file is read (see LoadableFile), and a WAV file whose
    // header declares more samples than the file can hold is refused before
    // anything is allocated for them. The samples are decoded a block at a
    // time, so a lying header of another format costs no more memory than the
    // samples that are really there; a file that ends before the declared
    // count is refused.
    bool load(std::string path);
    bool loadFromFile(std::string path);

    void play();
    void stop();
    void setLoop(bool loop);
    void setVolume(float volume);

    Vector<float> getPosition() const;

    bool isLoaded() const;
    bool getLoop() const;
    float getVolume() const;
    sf::SoundSource::Status getStatus() const;

private:
    // Both empty when there is no audio device.
    std::shared_ptr<sf::SoundBuffer> buffer_;
    std::optional<sf::Sound> sound_;
    bool loaded_ = false;
};

} // namespace vorn
