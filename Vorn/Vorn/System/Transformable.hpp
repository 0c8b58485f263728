#pragma once

#include <Vorn/System/Transform.hpp>

namespace vorn {

/// Base of everything that carries a transform: entities, graphics and cameras. The accessors
/// are virtual so that a derived class may redirect them (an animation forwards to its frames).
/// The transform itself is private: every change of the position passes through setPos or
/// setTransform of this class, which tell the derived class (positionChanged).
class Transformable {
public:
    /// Starts at `pos`, turned by `rotation` degrees about `origin`, scaled by `scale`.
    explicit Transformable(Vector<float> pos = {0.0f, 0.0f}, float rotation = 0.0f,
                           Vector<float> origin = {0.0f, 0.0f}, Vector<float> scale = {1.0f, 1.0f});
    /// @{
    /// Copies the transform.
    Transformable(const Transformable&) = default;
    Transformable& operator=(const Transformable&) = default;
    /// @}
    virtual ~Transformable() = default;

    /// The position, in the parent's frame (a world's for an entity, an entity's for a graphic).
    virtual Vector<float> getPos() const;
    /// The rotation in degrees, clockwise on the screen.
    virtual float getRotation() const;
    /// The point, in the object's own frame, that the position places and the rotation turns
    /// about.
    virtual Vector<float> getOrigin() const;
    /// The scale along x and y.
    virtual Vector<float> getScale() const;
    /// Moves to `pos`.
    virtual void setPos(Vector<float> pos);
    /// Turns to `rotation` degrees.
    virtual void setRotation(float rotation);
    /// Sets the point that the position places and the rotation turns about.
    virtual void setOrigin(Vector<float> origin);
    /// Scales by `scale` along both axes.
    virtual void setScale(float scale);
    /// Scales by `scale.x` and `scale.y`.
    virtual void setScale(Vector<float> scale);
    /// Sets the position, rotation, origin and scale at once.
    virtual void setTransform(const Transform& transform);

    /// The transform as stored here, whatever a derived class's accessors answer.
    const Transform& getTransform() const { return transform_; }

protected:
    /// Called after every change of the position made here; an entity tells its world.
    virtual void positionChanged();

private:
    Transform transform_;
};

} // namespace vorn
