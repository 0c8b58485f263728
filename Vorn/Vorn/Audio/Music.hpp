#pragma once

// A piece of music streamed from its file while it plays. Copies share the one
// stream, so every copy controls the same playing music. On a machine without
// an audio device (see AudioDevice) there is no stream: loads fail and playing
// is silent.

#include <SFML/Audio/Music.hpp>

#include <memory>
#include <string>

namespace vorn {

class Music {
public:
    Music();
    explicit Music(std::string path);

    // Opens the stream once; a second call on a loaded object only logs
    // "Music already loaded!" and returns true. A file that cannot be opened
    // returns false and leaves the music silent, so it may be retried. Only a
    // regular file is opened (see LoadableFile). The file is read while the
    // music plays and must stay in place.
    bool load(std::string path);
    bool loadFromFile(std::string path);

    void play();
    void pause();
    void stop();
    void setLoop(bool loop);
    void setVolume(float volume);

    bool isLoaded() const;
    bool getLoop() const;
    float getVolume() const;
    sf::SoundSource::Status getStatus() const;

private:
    // Empty when there is no audio device.
    std::shared_ptr<sf::Music> music_;
    bool loaded_ = false;
};

} // namespace vorn
