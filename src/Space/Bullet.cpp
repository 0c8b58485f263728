#include "Space/Bullet.hpp"

#include <Vorn/Audio/SoundEffect.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Utility/Resources.hpp>

Bullet::Bullet(vorn::Vector<float> pos, vorn::Vector<float> shooterVelocity,
               vorn::Vector<float> direction, const std::string& type)
    : vorn::Entity(pos), velocity_(shooterVelocity + direction * speed) {
    setType(type);
    makeGraphic<vorn::Image>(Resources::get<vorn::Image>("assets/graphics/bullet.png"));
    setRotation(vorn::Vector<float>{0.0f, -1.0f}.getAngle(direction));
    // The voice belongs to the shared player, so the shot runs to its end even if the
    // bullet is gone by then, and thousands of bullets in flight hold no voices at all.
    shot_ = shotPlayer().play(Resources::get<vorn::SoundEffect>("assets/sounds/shoot_sound.wav"));
}

void Bullet::setRotation(float rotation) { vorn::Entity::setRotation(rotation); }

void Bullet::update() { moveBy(velocity_); }

vorn::Vector<float> Bullet::getVelocity() const { return velocity_; }

bool Bullet::isShotPlaying() const { return shotPlayer().isPlaying(shot_); }

vorn::SoundPlayer& Bullet::shotPlayer() {
    static vorn::SoundPlayer player;
    return player;
}
