#include <Vorn/Audio/SoundEffect.hpp>

#include <Vorn/Audio/AudioDevice.hpp>
#include <Vorn/Audio/SoundHeader.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/Utility/FileReport.hpp>
#include <Vorn/Utility/LoadableFile.hpp>

#include <SFML/Audio/InputSoundFile.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace vorn {

namespace {

// Whether the file begins as a WAV file does: WAV holds its samples uncompressed, at one byte
// each at the least.
bool isWav(const std::string& path) {
    std::array<char, 4> magic{};
    std::ifstream(path, std::ios::binary).read(magic.data(), magic.size());
    return std::string_view(magic.data(), magic.size()) == "RIFF";
}

// Decodes the samples a block at a time into `buffer`; false, with `buffer`
// untouched, unless the file holds as many samples as it declares.
bool decode(const std::string& path, sf::SoundBuffer& buffer) {
    sf::InputSoundFile file;
    if (!SoundHeader::open(file, path, FileReport::undecodableSound))
        return false;
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    const std::string why =
        SoundHeader::of(file, error ? 0 : bytes, !error && isWav(path)).effectRefusal();
    if (!why.empty()) {
        FileReport::notLoading(path, why);
        return false;
    }
    const std::uint64_t declared = file.getSampleCount();
    const std::vector<sf::Int16> samples = SoundHeader::readSamples(file, declared);
    if (samples.size() != declared) {
        FileReport::notLoading(path, "it ends after " + std::to_string(samples.size()) +
                                         " of the " + std::to_string(declared) +
                                         " samples it declares");
        return false;
    }
    return FileReport::attempt(path, FileReport::noSamples, [&] {
        return buffer.loadFromSamples(samples.data(), samples.size(), file.getChannelCount(),
                                      file.getSampleRate());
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
