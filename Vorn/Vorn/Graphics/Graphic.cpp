#include <Vorn/Graphics/Graphic.hpp>

#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>

#include <SFML/Graphics/Transformable.hpp>

namespace vorn {

namespace {

Vector<float> timesEach(Vector<float> a, Vector<float> b) { return {a.x * b.x, a.y * b.y}; }

// Turning by no angle, or turning the zero vector, gives the vector back as it is (but for the
// sign of a zero), so the sine and cosine are spared in the common cases: a graphic at its
// owner's position, and a camera that is not turned.
Vector<float> turned(Vector<float> v, float angle) {
    if (angle == 0.0f || (v.x == 0.0f && v.y == 0.0f)) {
        return v;
    }
    return v.rotate(angle);
}

} // namespace

Graphic::Graphic(const Graphic& other)
    : Transformable(other), relativeToParent_(other.relativeToParent_), visible_(other.visible_) {}

Graphic& Graphic::operator=(const Graphic& other) {
    if (this != &other) {
        settle();
        Transformable::operator=(other);
        relativeToParent_ = other.relativeToParent_;
        visible_ = other.visible_;
        changed();
    }
    return *this;
}

void Graphic::settle() const {}

void Graphic::changed() {
    if (owner_) {
        owner_->graphicChanged();
    }
}

void Graphic::setRelativeToParent(bool relative) {
    settle();
    relativeToParent_ = relative;
    changed();
}

bool Graphic::isRelativeToParent() const { return relativeToParent_; }

bool Graphic::drawsThroughSpriteBatch() const { return false; }

void Graphic::setVisible(bool visible) {
    settle();
    visible_ = visible;
}

bool Graphic::isVisible() const { return visible_; }

void Graphic::centreOrigin() { setOrigin(getSize() / 2.0f); }

Graphic::Placement Graphic::place(const Graphic* graphic, Vector<float> parentPos,
                                  float parentRotation, const Camera& camera) {
    Vector<float> pos = graphic->getPos();
    float rotation = graphic->getRotation();
    // Only the parent's position and rotation carry over; its origin and scale are its own.
    if (graphic->isRelativeToParent()) {
        pos = turned(pos, parentRotation) + parentPos;
        rotation += parentRotation;
    }

    const Vector<float> cameraOrigin = camera.getOrigin();
    const Vector<float> cameraScale = camera.getScale();
    const float cameraRotation = camera.getRotation();
    const Vector<float> scaledCameraPos = timesEach(camera.getPos(), cameraScale);

    // Turn and zoom about the camera's origin (the middle of the window), then shift by the
    // camera's position so that it is the world point at the window's top-left corner.
    Vector<float> screen = timesEach(turned(pos - cameraOrigin, cameraRotation), cameraScale);
    screen = screen - turned(scaledCameraPos, cameraRotation);
    screen = screen + cameraOrigin;

    return Placement{screen, rotation + cameraRotation, timesEach(graphic->getScale(), cameraScale),
                     graphic->getOrigin()};
}

void Graphic::apply(const Placement& placement, sf::Transformable& target) {
    target.setScale(placement.scale.x, placement.scale.y);
    target.setPosition(placement.pos.x, placement.pos.y);
    target.setRotation(placement.rotation);
    target.setOrigin(placement.origin.x, placement.origin.y);
}

void Graphic::transform(const Graphic* graphic, Vector<float> parentPos, float parentRotation,
                        const Camera& camera, sf::Transformable& target) {
    apply(place(graphic, parentPos, parentRotation, camera), target);
}

} // namespace vorn
