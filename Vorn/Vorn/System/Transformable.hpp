// Base of everything that carries a transform: entities, graphics and cameras. The accessors
// are virtual so that a derived class may redirect them (an animation forwards to its frames).
// The transform itself is private: every change of the position passes through setPos or
// setTransform of this class, which tell the derived class (positionChanged).
#pragma once

#include <Vorn/System/Transform.hpp>

namespace vorn {

class Transformable {
public:
    explicit Transformable(Vector<float> pos = {0.0f, 0.0f}, float rotation = 0.0f,
                           Vector<float> origin = {0.0f, 0.0f}, Vector<float> scale = {1.0f, 1.0f});
    Transformable(const Transformable&) = default;
    Transformable& operator=(const Transformable&) = default;
    virtual ~Transformable() = default;

    virtual Vector<float> getPos() const;
    virtual float getRotation() const;
    virtual Vector<float> getOrigin() const;
    virtual Vector<float> getScale() const;
    virtual void setPos(Vector<float> pos);
    virtual void setRotation(float rotation);
    virtual void setOrigin(Vector<float> origin);
    virtual void setScale(float scale);
    virtual void setScale(Vector<float> scale);
    virtual void setTransform(const Transform& transform);

    const Transform& getTransform() const { return transform_; }

protected:
    // Called after every change of the position made here; an entity tells its world.
    virtual void positionChanged();

private:
    Transform transform_;
};

} // namespace vorn
