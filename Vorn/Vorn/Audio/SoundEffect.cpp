#include <Vorn/Audio/SoundEffect.hpp>

#include <Vorn/System/Game.hpp>

#include <ostream>
#include <utility>

namespace vorn {

SoundEffect::SoundEffect()
    : buffer_(std::make_shared<sf::SoundBuffer>())
{
    // The voice always has a buffer, if only an empty one: SFML's assignment
    // of a voice without a buffer leaves the target's OpenAL source on its
    // old samples, so a loaded sound assigned an empty one would play on.
    sound_.setBuffer(*buffer_);
}

SoundEffect::SoundEffect(std::string path)
    : SoundEffect()
{
    load(std::move(path));
}

bool SoundEffect::load(std::string path)
{
    if (loaded_) {
        Game::log << "SoundEffect already loaded!" << std::endl;
        return true;
    }
    loaded_ = buffer_->loadFromFile(path);
    // Attached even after a failed load, so that playing is silent rather
    // than an error.
    sound_.setBuffer(*buffer_);
    return loaded_;
}

bool SoundEffect::loadFromFile(std::string path) { return load(std::move(path)); }

void SoundEffect::play() { sound_.play(); }

void SoundEffect::stop() { sound_.stop(); }

void SoundEffect::setLoop(bool loop) { sound_.setLoop(loop); }

void SoundEffect::setVolume(float volume) { sound_.setVolume(volume); }

Vector<float> SoundEffect::getPosition() const
{
    const sf::Vector3f position = sound_.getPosition();
    return {position.x, position.y};
}

bool SoundEffect::isLoaded() const { return loaded_; }

bool SoundEffect::getLoop() const { return sound_.getLoop(); }

float SoundEffect::getVolume() const { return sound_.getVolume(); }

sf::SoundSource::Status SoundEffect::getStatus() const { return sound_.getStatus(); }

} // namespace vorn
