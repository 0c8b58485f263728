#include <Vorn/Audio/Music.hpp>

#include <Vorn/System/Game.hpp>

#include <ostream>
#include <utility>

namespace vorn {

Music::Music()
    : music_(std::make_shared<sf::Music>())
{
}

Music::Music(std::string path)
    : Music()
{
    load(std::move(path));
}

bool Music::load(std::string path)
{
    if (loaded_) {
        Game::log << "Music already loaded!" << std::endl;
        return true;
    }
    loaded_ = music_->openFromFile(path);
    return loaded_;
}

bool Music::loadFromFile(std::string path) { return load(std::move(path)); }

void Music::play() { music_->play(); }

void Music::pause() { music_->pause(); }

void Music::stop() { music_->stop(); }

void Music::setLoop(bool loop) { music_->setLoop(loop); }

void Music::setVolume(float volume) { music_->setVolume(volume); }

bool Music::isLoaded() const { return loaded_; }

bool Music::getLoop() const { return music_->getLoop(); }

float Music::getVolume() const { return music_->getVolume(); }

sf::SoundSource::Status Music::getStatus() const { return music_->getStatus(); }

} // namespace vorn
