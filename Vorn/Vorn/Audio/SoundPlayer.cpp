/*
 * Plays sounds on a pool of voices that grows on demand up to a cap and is then reused. Each
 * play() copies the sound into a voice and stamps it with a rising ticket, which serves both to
 * find the oldest voice and to answer isPlaying() later. Whether a voice is free is not stored but
 * asked of SFML every time.
 */
#include <Vorn/Audio/SoundPlayer.hpp>

#include <boost/range/algorithm/count_if.hpp>
#include <boost/range/algorithm/find_if.hpp>
#include <boost/range/algorithm/min_element.hpp>

#include <stdexcept>
#include <string>

namespace vorn {

namespace {

// A paused sound counts as sounding, so its voice is not treated as free.
bool sounding(const SoundEffect& sound) { return sound.getStatus() != sf::SoundSource::Stopped; }

} // namespace

SoundPlayer::SoundPlayer(std::size_t maxVoices) : maxVoices_(maxVoices) {
    if (maxVoices == 0) {
        throw std::invalid_argument("SoundPlayer needs at least one voice, got maxVoices = " +
                                    std::to_string(maxVoices));
    }
    voices_.reserve(maxVoices);
}

SoundPlayer::Ticket SoundPlayer::play(const SoundEffect& sound) {
    const Ticket ticket = ++lastTicket_;

    auto voice = boost::range::find_if(voices_, [](const Voice& v) { return !sounding(v.sound); });
    if (voice == voices_.end() && voices_.size() < maxVoices_) {
        voices_.push_back(Voice{sound, ticket});
        // Played in place, because a copy of a SoundEffect has a voice of its own.
        voices_.back().sound.play();
        return ticket;
    }
    // With two voices holding tickets 1 and 2, both sounding, a third call stops ticket 1 and
    // stamps that voice 3.
    if (voice == voices_.end()) {
        // Tickets grow with time, so the smallest one started longest ago.
        voice = boost::range::min_element(
            voices_, [](const Voice& a, const Voice& b) { return a.ticket < b.ticket; });
        voice->sound.stop();
    }
    // Assignment keeps the voice's own audio source and only points it at the new samples.
    voice->sound = sound;
    voice->ticket = ticket;
    voice->sound.play();
    return ticket;
}

bool SoundPlayer::isPlaying(Ticket ticket) const {
    const auto voice =
        boost::range::find_if(voices_, [ticket](const Voice& v) { return v.ticket == ticket; });
    // A reused voice carries a newer ticket, so an old one is no longer found and gives false.
    return ticket != 0 && voice != voices_.end() && sounding(voice->sound);
}

void SoundPlayer::stopAll() {
    for (auto& voice : voices_) {
        voice.sound.stop();
    }
}

std::size_t SoundPlayer::getMaxVoices() const { return maxVoices_; }

std::size_t SoundPlayer::getVoiceCount() const { return voices_.size(); }

std::size_t SoundPlayer::getPlayingCount() const {
    return static_cast<std::size_t>(
        boost::range::count_if(voices_, [](const Voice& v) { return sounding(v.sound); }));
}

} // namespace vorn
