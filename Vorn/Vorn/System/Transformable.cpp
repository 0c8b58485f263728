/*
 * Stores the transform and passes changes of the position on to the derived class through
 * positionChanged(). Changes of rotation, origin or scale alone call no hook.
 */
#include <Vorn/System/Transformable.hpp>

namespace vorn {

Transformable::Transformable(Vector<float> pos, float rotation, Vector<float> origin,
                             Vector<float> scale)
    : transform_(pos, rotation, origin, scale) {}

Vector<float> Transformable::getPos() const { return transform_.pos; }
float Transformable::getRotation() const { return transform_.rotation; }
Vector<float> Transformable::getOrigin() const { return transform_.origin; }
Vector<float> Transformable::getScale() const { return transform_.scale; }
// The new position is stored first, so the hook already reads it; it is called even when the
// position stays the same.
void Transformable::setPos(Vector<float> pos) {
    transform_.pos = pos;
    positionChanged();
}
void Transformable::setRotation(float rotation) { transform_.rotation = rotation; }
void Transformable::setOrigin(Vector<float> origin) { transform_.origin = origin; }
void Transformable::setScale(float scale) { transform_.scale = {scale, scale}; }
void Transformable::setScale(Vector<float> scale) { transform_.scale = scale; }
void Transformable::setTransform(const Transform& transform) {
    transform_ = transform;
    positionChanged();
}

// Empty, so that a class with nothing to report need not override it.
void Transformable::positionChanged() {}

} // namespace vorn
