#pragma once

#include <Vorn/System/Vector.hpp>

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <memory>
#include <optional>
#include <string>

namespace vorn {

/// A short sound held in memory and played by a voice of its own. Copies share
/// the decoded samples but each has its own voice, so they can sound at once
/// with their own volume and looping. On a machine without an audio device
/// no sound is built at all: loads fail and playing is silent.
class SoundEffect {
public:
    /// A sound with nothing loaded.
    SoundEffect();
    /// Loads the file at `path` (see load()).
    explicit SoundEffect(std::string path);

    /// Loads the samples once; a second call on a loaded object only logs
    /// "SoundEffect already loaded!" and returns true. A file that cannot be
    /// read returns false and leaves the object silent, so it may be retried; it is
    /// named once on the standard error stream with the reason.
    /// Only a regular file is read (not a directory, FIFO or device). Before a
    /// sample is decoded, the header is read and the sound refused when it lasts
    /// longer than 30 seconds, holds more than 2,880,000 samples (30 seconds of
    /// 48 kHz stereo) whatever its rate, declares no channels or more than 8,
    /// a rate of 0 Hz or above 384 kHz, or no samples, or is a WAV file whose header declares more
    /// samples than the file can hold or whose data comes before its format chunk, or an Ogg
    /// file whose pages are damaged, out of order or hidden in other data. A file that
    /// ends before the declared count is refused, having cost no more than the samples its
    /// header was allowed to declare.
    bool load(std::string path);
    /// load(), under the name the resource cache calls.
    bool loadFromFile(std::string path);

    /// Plays from the beginning on this object's voice, cutting off what it played before.
    void play();
    /// Stops the sound.
    void stop();
    /// Whether the sound starts again when it ends.
    void setLoop(bool loop);
    /// The volume, from 0 (silent) to 100 (full, the default).
    void setVolume(float volume);

    /// The position of the voice in the sound's space; (0, 0) unless SFML moved it.
    Vector<float> getPosition() const;

    /// Whether samples were loaded.
    bool isLoaded() const;
    /// See setLoop().
    bool getLoop() const;
    /// See setVolume(); 100 without an audio device.
    float getVolume() const;
    /// Playing, paused or stopped; always stopped without an audio device.
    sf::SoundSource::Status getStatus() const;

private:
    // Both empty when there is no audio device.
    std::shared_ptr<sf::SoundBuffer> buffer_;
    std::optional<sf::Sound> sound_;
    bool loaded_ = false;
};

} // namespace vorn
