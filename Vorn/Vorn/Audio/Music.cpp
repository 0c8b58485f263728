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

// Whether the file at `path` opens, through `in`, and its header describes a sound that can be
// streamed; one whose header makes no sense is named with the reason.
bool streamable(const std::string& path, sf::FileInputStream& in) {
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
        stream_ = std::make_shared<Stream>();
}

Music::Music(std::string path) : Music() { load(std::move(path)); }

bool Music::load(std::string path) {
    if (loaded_) {
        Game::log << "Music already loaded!" << std::endl;
        return true;
    }
    // SFML streams the very file that was checked, not the path opened anew.
    loaded_ = stream_ && LoadableFile::admits(path) && streamable(path, stream_->file) &&
              FileReport::attempt(path, FileReport::undecodableMusic,
                                  [&] { return stream_->music.openFromStream(stream_->file); });
    return loaded_;
}

bool Music::loadFromFile(std::string path) { return load(std::move(path)); }

// Music that never opened stays silent without a word: SFML would complain of a stream it
// was never given, which says nothing of the file.
void Music::play() {
    if (stream_ && loaded_)
        stream_->music.play();
}

void Music::pause() {
    if (stream_)
        stream_->music.pause();
}

void Music::stop() {
    if (stream_)
        stream_->music.stop();
}

void Music::setLoop(bool loop) {
    if (stream_)
        stream_->music.setLoop(loop);
}

void Music::setVolume(float volume) {
    if (stream_)
        stream_->music.setVolume(volume);
}

bool Music::isLoaded() const { return loaded_; }

bool Music::getLoop() const { return stream_ && stream_->music.getLoop(); }

float Music::getVolume() const {
    return stream_ ? stream_->music.getVolume() : AudioDevice::fullVolume;
}

sf::SoundSource::Status Music::getStatus() const {
    return stream_ ? stream_->music.getStatus() : sf::SoundSource::Stopped;
}

} // namespace vorn
