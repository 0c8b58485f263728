#pragma once

#include <Vorn/System/Transform.hpp>
#include <Vorn/System/Transformable.hpp>
#include <Vorn/System/Vector.hpp>

namespace sf {
class Transformable;
}

namespace vorn {

class Camera;
class Entity;

/// Base of everything an entity draws. A graphic has its own transform in its owner's frame;
/// `place` is the one place where that transform, the owner's and the camera's are combined
/// into the SFML transform the graphic is finally drawn with.
class Graphic : public Transformable {
public:
    /// At (0, 0) in its owner's frame, visible and relative to its owner.
    Graphic() = default;
    /// @{
    /// Copies the transform and the settings. A copy belongs to no entity; an assignment keeps
    /// the entity that the target belongs to, which is told.
    Graphic(const Graphic& other);
    Graphic& operator=(const Graphic& other);
    /// @}
    ~Graphic() override = default;

    /// Whether the owner's position and rotation carry over to the graphic (on by default); off,
    /// the graphic's own transform places it in the world.
    virtual void setRelativeToParent(bool relative);
    /// See setRelativeToParent().
    virtual bool isRelativeToParent() const;
    /// Size in the graphic's own units.
    virtual Vector<float> getSize() const = 0;
    /// Draws on the game window; visibility is the owner's business, not this one's.
    virtual void draw(const Transform& parent, const Camera& camera) = 0;
    /// True for a graphic whose draw hands its sprites to the SpriteBatch; false (the default)
    /// for one that draws straight to the window, before which the batch is flushed so that what
    /// was gathered earlier lies beneath it.
    virtual bool drawsThroughSpriteBatch() const;

    /// Hides or shows the graphic; its owner draws only visible ones.
    void setVisible(bool visible);
    /// Whether the graphic is shown (the default).
    bool isVisible() const;
    /// Puts the origin at the middle of the graphic, so that it turns about its centre.
    void centreOrigin();

    /// The final position, rotation, scale and origin of a graphic on the window.
    struct Placement {
        Vector<float> pos;     ///< Window coordinates of the origin.
        float rotation = 0.0f; ///< Degrees, clockwise.
        Vector<float> scale;   ///< The scale along x and y.
        Vector<float> origin;  ///< The graphic's own origin.
    };

    /// Where `graphic` lands, seen through `camera` as a child of a parent at `parentPos` turned
    /// by `parentRotation`.
    static Placement place(const Graphic* graphic, Vector<float> parentPos, float parentRotation,
                           const Camera& camera);
    /// Gives `target` the position, rotation, scale and origin of `placement`.
    static void apply(const Placement& placement, sf::Transformable& target);
    /// `place`, then `apply` to `target`.
    static void transform(const Graphic* graphic, Vector<float> parentPos, float parentRotation,
                          const Camera& camera, sf::Transformable& target);

protected:
    /// Called before a change of what the graphic's last placement was worked out from: a
    /// graphic that works it out only when asked works it out now, from what is still unchanged.
    virtual void settle() const;
    /// Tells the entity that owns the graphic that where the graphic may land changed.
    void changed();
    /// The entity that owns the graphic, or null.
    const Entity* owner() const { return owner_; }

private:
    friend class Entity;

    bool relativeToParent_ = true;
    bool visible_ = true;
    Entity* owner_ = nullptr;
};

} // namespace vorn
