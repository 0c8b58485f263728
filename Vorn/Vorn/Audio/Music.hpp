#pragma once

#include <SFML/Audio/Music.hpp>
#include <SFML/System/FileInputStream.hpp>

#include <memory>
#include <string>

namespace vorn {

/// A piece of music streamed from its file while it plays. Copies share the one
/// stream, so every copy controls the same playing music. On a machine without
/// an audio device there is no stream: loads fail and playing
/// is silent.
class Music {
public:
    /// Music with nothing loaded.
    Music();
    /// Opens the file at `path` (see load()).
    explicit Music(std::string path);

    /// Opens the stream once; a second call on a loaded object only logs
    /// "Music already loaded!" and returns true. A file that cannot be opened
    /// returns false and leaves the music silent, so it may be retried; it is
    /// named once on the standard error stream with the reason, and playing it
    /// says nothing more. Only a regular file is opened (not a directory, FIFO or
    /// device), and one whose header declares no channels or more than 8, a rate
    /// of 0 Hz or above 384 kHz, or no samples, a WAV file whose data comes
    /// before its format chunk, or an Ogg file whose pages are damaged, out of
    /// order or hidden in other data, is refused. Music may last any length: the file is
    /// kept open and read while the music plays, the same opening of it that was checked.
    bool load(std::string path);
    /// load(), under the name the resource cache calls.
    bool loadFromFile(std::string path);

    /// Starts playing, or goes on after pause().
    void play();
    /// Pauses where the music is.
    void pause();
    /// Stops and goes back to the beginning.
    void stop();
    /// Whether the music starts again when it ends.
    void setLoop(bool loop);
    /// The volume, from 0 (silent) to 100 (full, the default).
    void setVolume(float volume);

    /// Whether a file was opened.
    bool isLoaded() const;
    /// See setLoop().
    bool getLoop() const;
    /// See setVolume(); 100 without an audio device.
    float getVolume() const;
    /// Playing, paused or stopped; always stopped without an audio device.
    sf::SoundSource::Status getStatus() const;

private:
    // The music and the file it streams from, the one that its checks read: the file goes
    // last, after the music that reads it.
    struct Stream {
        sf::FileInputStream file;
        sf::Music music;
    };
    // Empty when there is no audio device.
    std::shared_ptr<Stream> stream_;
    bool loaded_ = false;
};

} // namespace vorn
