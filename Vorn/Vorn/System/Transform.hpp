#pragma once

#include <Vorn/System/Vector.hpp>

namespace vorn {

/// Position, rotation, origin and scale of anything placed in a world.
struct Transform {
    Vector<float> pos;               ///< Where the origin lies, in the parent's frame.
    float rotation = 0.0f;           ///< Degrees, clockwise on the screen.
    Vector<float> origin;            ///< The point placed by `pos` and turned about.
    Vector<float> scale{1.0f, 1.0f}; ///< The scale along x and y.

    /// At (0, 0), unturned and unscaled.
    Transform() = default;
    /// Each part as given.
    Transform(Vector<float> pos_, float rotation_, Vector<float> origin_, Vector<float> scale_)
        : pos(pos_), rotation(rotation_), origin(origin_), scale(scale_) {}
};

} // namespace vorn
