#pragma once

#include <Vorn/Audio/SoundEffect.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

/// Plays one-shot sounds on a small, fixed set of voices. The audio device
/// offers only a few hundred live sounds in all, so a sound object per shot
/// would soon leave later shots silent; here a voice whose sound has ended is
/// reused for the next one, and the number of voices never grows past a cap.
class SoundPlayer {
public:
    /// Names one call of `play`; 0 is never handed out, so it can stand for
    /// "no sound".
    using Ticket = std::uint64_t;

    /// The cap when none is given.
    static constexpr std::size_t defaultMaxVoices = 32;

    /// Throws std::invalid_argument when `maxVoices` is 0.
    explicit SoundPlayer(std::size_t maxVoices = defaultMaxVoices);
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    /// Plays `sound` from its beginning with its own volume, on a voice whose
    /// sound has stopped, or on a new voice while there are fewer than the cap.
    /// When every voice is busy the voice that started longest ago is cut off
    /// and taken, so the newest sound is always heard. Meant for sounds that
    /// end: a looping one holds its voice until it is taken this way.
    Ticket play(const SoundEffect& sound);

    /// True while the sound started by that call is still sounding on its voice.
    bool isPlaying(Ticket ticket) const;
    /// Stops every voice.
    void stopAll();

    /// The cap on voices.
    std::size_t getMaxVoices() const;
    /// Voices made so far; never more than the cap.
    std::size_t getVoiceCount() const;
    /// Voices sounding now.
    std::size_t getPlayingCount() const;

private:
    struct Voice {
        SoundEffect sound;
        Ticket ticket;
    };

    std::size_t maxVoices_;
    Ticket lastTicket_ = 0;
    std::vector<Voice> voices_;
};

} // namespace vorn
