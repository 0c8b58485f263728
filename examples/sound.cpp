// Sound effects and music. A short blip and a melody are made here as WAV files; the melody
// streams as music in a loop. Space plays the blip on a player of a few voices (presses close
// together overlap, and every tap counts, however short), M pauses or resumes the music, Up and
// Down change its volume. The green bar shows the volume, the orange one grows with the voices
// sounding. Escape or closing the window ends the program.
#include <Vorn/Audio/Music.hpp>
#include <Vorn/Audio/SoundEffect.hpp>
#include <Vorn/Audio/SoundPlayer.hpp>
#include <Vorn/Graphics/RectangleShape.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Audio/SoundBuffer.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Key = sf::Keyboard;

// The sounds are made here and saved in a fresh folder that goes at the end: the engine loads
// sounds from files.
struct Folder {
    Folder() : path((std::filesystem::temp_directory_path() / "vorn-example-XXXXXX").string()) {
        if (!mkdtemp(path.data()))
            throw std::runtime_error("cannot make a folder in " + path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};
const Folder folder;

// Notes of the given frequencies (Hz), `seconds` each, fading out; saved as NAME.wav.
std::string tones(const std::string& name, const std::vector<double>& notes, double seconds) {
    const unsigned rate = 44100;
    const auto length = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> samples;
    for (const double frequency : notes)
        for (std::size_t i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(length);
            samples.push_back(
                static_cast<std::int16_t>(9000.0 * fade * std::sin(6.2831853 * frequency * t)));
        }
    sf::SoundBuffer buffer;
    buffer.loadFromSamples(samples.data(), samples.size(), 1, rate);
    const std::string path = folder.path + "/" + name + ".wav";
    buffer.saveToFile(path);
    return path;
}

// A bar of `size` in `colour`.
vorn::observing_ptr<vorn::RectangleShape> bar(vorn::Entity& owner, vorn::Vector<float> size,
                                              sf::Color colour) {
    const auto shape = owner.makeGraphic<vorn::RectangleShape>(size);
    shape->setFillColor(colour);
    return shape;
}

class Mixer : public vorn::Entity {
public:
    Mixer()
        : Entity(vorn::Vector<float>(0.0f, 0.0f)), blip_(tones("blip", {880.0, 1320.0}, 0.08)),
          music_(tones("melody", {262.0, 330.0, 392.0, 523.0, 392.0, 330.0}, 0.4)), player_(4) {
        // The volume bar grows upwards from its bottom edge; the voices bar to the right.
        volume_ = bar(*this, {40.0f, 400.0f}, sf::Color(90, 200, 120));
        volume_->setOrigin({0.0f, 400.0f});
        volume_->setPos({60.0f, 500.0f});
        voices_ = bar(*this, {60.0f, 60.0f}, sf::Color(240, 180, 50));
        voices_->setPos({200.0f, 270.0f});
        music_.setLoop(true);
        music_.play();
    }

    void onAdded() override {
        // One blip for each tap of Space since the last frame, even two taps in one frame.
        connect(vorn::Keyboard::KeyHit(Key::Space), [this] {
            for (unsigned tap = 0; tap < vorn::Keyboard::pressCount(Key::Space); ++tap)
                player_.play(blip_);
        });
        connect(vorn::Keyboard::KeyPress(Key::M), [this] {
            music_.getStatus() == sf::SoundSource::Playing ? music_.pause() : music_.play();
        });
        for (const float change : {10.0f, -10.0f})
            connect(vorn::Keyboard::KeyPress(change > 0.0f ? Key::Up : Key::Down), [this, change] {
                music_.setVolume(std::clamp(music_.getVolume() + change, 0.0f, 100.0f));
            });
        connect(vorn::Keyboard::KeyPress(Key::Escape), [] { vorn::Game::stop(); });
    }

    void update() override {
        volume_->setScale({1.0f, std::max(0.02f, music_.getVolume() / 100.0f)});
        voices_->setScale({0.2f + static_cast<float>(player_.getPlayingCount()), 1.0f});
    }

private:
    vorn::SoundEffect blip_;
    vorn::Music music_;
    vorn::SoundPlayer player_;
    vorn::observing_ptr<vorn::RectangleShape> volume_;
    vorn::observing_ptr<vorn::RectangleShape> voices_;
};

} // namespace

int main() {
    if (!vorn::Game::initialize({800u, 600u}, 60))
        return 1; // no display
    vorn::Game::window()->setCaption("vorn example: sound");
    vorn::Game::window()->setBackgroundColor(sf::Color(40, 20, 50));
    // A world of no class of its own, holding the one entity.
    vorn::Game::makeWorld<vorn::World>()->makeEntity<Mixer>();
    vorn::Game::run();
    return 0;
}
