// The title screen: a background picture and a play button over it, with the title music
// playing. Pressing the button hands over to the Universe, which runs on top of this world
// (left frozen beneath it) until the program ends.
#pragma once

#include <Vorn/Audio/Music.hpp>
#include <Vorn/System/World.hpp>

class MainMenuWorld : public vorn::World {
public:
    MainMenuWorld();
    ~MainMenuWorld() override;

    // Stops the title music, so that the game's own takes over, and queues the Universe.
    void startGame();

    static constexpr const char* musicPath = "assets/music/title1.ogg";
    static constexpr float musicVolume = 25.0f;

private:
    vorn::Music music_;
};
