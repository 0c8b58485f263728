// Position, rotation, origin and scale of anything placed in a world.
#pragma once

#include <Vorn/System/Vector.hpp>

namespace vorn {

struct Transform {
    Vector<float> pos;
    float rotation = 0.0f;
    Vector<float> origin;
    Vector<float> scale{1.0f, 1.0f};

    Transform() = default;
    Transform(Vector<float> pos_, float rotation_, Vector<float> origin_, Vector<float> scale_)
        : pos(pos_), rotation(rotation_), origin(origin_), scale(scale_) {}
};

} // namespace vorn
