#pragma once

// A projectile: flies in a straight line at the velocity it was fired with,
// the shooter's own velocity plus a fixed muzzle speed along the firing
// direction. Its type says who fired it ("PlayerBullet" or "EnemyBullet");
// the ships it can hurt find it and remove it, it tests nothing itself.

#include <Vorn/Audio/SoundPlayer.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Vector.hpp>

#include <string>

class Bullet : public vorn::Entity {
public:
    static constexpr float speed = 2.0f;

    // `direction` is a unit vector; the bullet turns to face it (its picture points up).
    Bullet(vorn::Vector<float> pos, vorn::Vector<float> shooterVelocity,
           vorn::Vector<float> direction, const std::string& type);

    void setRotation(float rotation) override;
    void update() override;

    vorn::Vector<float> getVelocity() const;
    // True while this bullet's shot is still sounding.
    bool isShotPlaying() const;

    // The voices on which every bullet's shot plays.
    static vorn::SoundPlayer& shotPlayer();

private:
    vorn::Vector<float> velocity_;
    vorn::SoundPlayer::Ticket shot_ = 0;
};
