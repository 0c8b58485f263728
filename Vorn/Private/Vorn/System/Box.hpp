// An axis-aligned box by its edges in world units: where a hit box lies once it is placed at its
// entity's position, and the area a query asks about.
#pragma once

namespace vorn::detail {

struct Box {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    // Boxes that only touch along an edge or at a corner collide.
    bool touches(const Box& other) const {
        return left <= other.right && top <= other.bottom && other.left <= right &&
               other.top <= bottom;
    }
};

} // namespace vorn::detail
