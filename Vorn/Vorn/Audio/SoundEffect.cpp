#include <Vorn/Audio/SoundEffect.hpp>

#include <Vorn/Audio/AudioDevice.hpp>
#include <Vorn/Audio/SoundHeader.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/Utility/FileReport.hpp>
#include <Vorn/Utility/LoadableFile.hpp>

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/System/FileInputStream.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace vorn {

namespace {

// Decodes the samples into `buffer`; false, with `buffer` untouched, unless the file holds as
// many samples as it declares.
bool decode(const std::string& path, sf::SoundBuffer& buffer) {
    // The stream goes first: the file reads through it to the end.
    sf::FileInputStream in;
    sf::InputSoundFile file;
    const std::optional<SoundHeader> header =
        SoundHeader::open(file, in, path, FileReport::undecodableSound);
    if (!header)
        return false;
    const std::string why = header->effectRefusal();
    if (!why.empty()) {
        FileReport::notLoading(path, why);
        return false;
    }
    const std::uint64_t declared = header->sampleCount;
    const std::vector<sf::Int16> samples = SoundHeader::readSamples(file, declared);
    if (samples.size() != declared) {
        FileReport::notLoading(path, "it ends after " + std::to_string(samples.size()) +
                                         " of the " + std::to_string(declared) +
                                         " samples it declares");
        return false;
    }
    return FileReport::attempt(path, FileReport::noSamples, [&] {
        return buffer.loadFromSamples(samples.data(), samples.size(), header->channels,
                                      header->sampleRate);
    });
}

} // namespace

SoundEffect::SoundEffect() {
    if (!AudioDevice::available())
        return;
    buffer_ = std::make_shared<sf::SoundBuffer>();
    // The voice always has a buffer, if only an empty one: SFML's assignment
    // of a voice without a buffer leaves the target's OpenAL source on its
    // old samples, so a loaded sound assigned an empty one would play on.
    sound_.emplace(*buffer_);
}

SoundEffect::SoundEffect(std::string path) : SoundEffect() { load(std::move(path)); }

bool SoundEffect::load(std::string path) {
    if (loaded_) {
        Game::log << "SoundEffect already loaded!" << std::endl;
        return true;
    }
    if (!buffer_ || !LoadableFile::admits(path))
        return false;
    loaded_ = decode(path, *buffer_);
    // Attached even after a failed load, so that playing is silent rather
    // than an error.
    sound_->setBuffer(*buffer_);
    return loaded_;
}

bool SoundEffect::loadFromFile(std::string path) { return load(std::move(path)); }

void SoundEffect::play() {
    if (sound_)
        sound_->play();
}

void SoundEffect::stop() {
    if (sound_)
        sound_->stop();
}

void SoundEffect::setLoop(bool loop) {
    if (sound_)
        sound_->setLoop(loop);
}

void SoundEffect::setVolume(float volume) {
    if (sound_)
        sound_->setVolume(volume);
}

Vector<float> SoundEffect::getPosition() const {
    if (!sound_)
        return {0.0f, 0.0f};
    const sf::Vector3f position = sound_->getPosition();
    return {position.x, position.y};
}

bool SoundEffect::isLoaded() const { return loaded_; }

bool SoundEffect::getLoop() const { return sound_ && sound_->getLoop(); }

float SoundEffect::getVolume() const {
    return sound_ ? sound_->getVolume() : AudioDevice::fullVolume;
}

sf::SoundSource::Status SoundEffect::getStatus() const {
    return sound_ ? sound_->getStatus() : sf::SoundSource::Stopped;
}

} // namespace vorn
