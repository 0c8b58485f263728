#pragma once

// A short sound held in memory and played by a voice of its own. Copies share
// the decoded samples but each has its own voice, so they can sound at once
// with their own volume and looping.

#include <Vorn/System/Vector.hpp>

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <memory>
#include <string>

namespace vorn {

class SoundEffect {
public:
    SoundEffect();
    explicit SoundEffect(std::string path);

    // Loads the samples once; a second call on a loaded object only logs
    // "SoundEffect already loaded!" and returns true. A file that cannot be
    // read returns false and leaves the object silent, so it may be retried.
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
    std::shared_ptr<sf::SoundBuffer> buffer_;
    sf::Sound sound_;
    bool loaded_ = false;
};

} // namespace vorn
