// The main game world: a star map, the player's ship, ten roaming enemies, twelve named planets,
// the minimap and the heads-up display, seen through a camera zoomed by two, with looping
// music. Each frame it refreshes the display with the player's shields and the score.
#pragma once

#include <Vorn/Audio/Music.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <cstdint>

class HudDialog;
class PlayerSpaceship;

class Universe : public vorn::World {
public:
    Universe();
    ~Universe() override;

    void update() override;

    // Places the twelve named planets; called once, by the constructor.
    void genWorld();

    // The player's ship, or null once it has been marked for removal or has left the world:
    // nothing may reach a ship that is about to be destroyed.
    vorn::observing_ptr<PlayerSpaceship> getPlayer() const;

    // Called by the player's ship when it leaves this world, so that the Universe forgets it
    // before it is destroyed. A ship other than the Universe's own player is ignored.
    void playerRemoved(const PlayerSpaceship& ship);

    // Enemies destroyed so far in this run; never reset.
    static std::int32_t score;
    static constexpr std::int32_t worldWidth = 1000;
    static constexpr std::int32_t worldHeight = 1000;

private:
    vorn::Music music_;
    vorn::observing_ptr<PlayerSpaceship> player_;
    vorn::observing_ptr<HudDialog> hud_;
};
