#include <Vorn/Audio/Music.hpp>

#include <Vorn/Audio/AudioDevice.hpp>
#include <Vorn/Audio/SoundHeader.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/Utility/FileReport.hpp>
#include <Vorn/Utility/LoadableFile.hpp>

#include <SFML/Audio/InputSoundFile.hpp>

#include <ostream>
#include <string>
#include <utility>

namespace vorn {

namespace {

// Whether the file at `path` opens and its header describes a sound that can be streamed; one
// whose header makes no sense is named with the reason.
bool streamable(const std::string& path) {
    sf::FileInputStream in;
    sf::InputSoundFile file;
    const std::optional<SoundHeader> header =
        SoundHeader::open(file, in, path, FileReport::undecodableMusic);
    if (!header)
        return false;
    const std::string why = header->musicRefusal();
    if (why.empty())
        return true;
    FileReport::notLoading(path, why);
    return false;
}

} // namespace

Music::Music() {
    if (AudioDevice::available())
        music_ = std::make_shared<sf::Music>();
}

Music::Music(std::string path) : Music() { load(std::move(path)); }

bool Music::load(std::string path) {
    if (loaded_) {
        Game::log << "Music already loaded!" << std::endl;
        return true;
    }
    loaded_ = music_ && LoadableFile::admits(path) && streamable(path) &&
              FileReport::attempt(path, FileReport::undecodableMusic,
                                  [&] { return music_->openFromFile(path); });
    return loaded_;
}

bool Music::loadFromFile(std::string path) { return load(std::move(path)); }

// Music that never opened stays silent without a word: SFML would complain of a stream it
// was never given, which says nothing of the file.
void Music::play() {
    if (music_ && loaded_)
        music_->play();
}

void Music::pause() {
    if (music_)
        music_->pause();
}

void Music::stop() {
    if (music_)
        music_->stop();
}

void Music::setLoop(bool loop) {
    if (music_)
        music_->setLoop(loop);
}

void Music::setVolume(float volume) {
    if (music_)
        music_->setVolume(volume);
}

bool Music::isLoaded() const { return loaded_; }

bool Music::getLoop() const { return music_ && music_->getLoop(); }

float Music::getVolume() const { return music_ ? music_->getVolume() : AudioDevice::fullVolume; }

sf::SoundSource::Status Music::getStatus() const {
    return music_ ? music_->getStatus() : sf::SoundSource::Stopped;
}

} // namespace vorn
