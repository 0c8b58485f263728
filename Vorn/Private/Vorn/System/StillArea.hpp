// The positions at which an entity can stand without any of its boxes leaving the grid cells they
// are filed under (see BoxGrid): worked out when a move needs them, so that the moves after it are
// told apart from those that need refiling by comparisons of the position alone.
#pragma once

#include <Vorn/System/Box.hpp>
#include <Vorn/System/BoxGrid.hpp>
#include <Vorn/System/Vector.hpp>

#include <cstdint>
#include <limits>
#include <utility>

namespace vorn::detail {

struct StillArea {
    // Empty (no position holds) until worked out.
    float left = std::numeric_limits<float>::infinity();
    float top = std::numeric_limits<float>::infinity();
    float right = -std::numeric_limits<float>::infinity();
    float bottom = -std::numeric_limits<float>::infinity();

    // A position that is not a number holds nowhere.
    bool holds(Vector<float> pos) const {
        return pos.x >= left && pos.x <= right && pos.y >= top && pos.y <= bottom;
    }
};

// Works a StillArea out box by box: each box narrows it to the positions at which the box stays
// in its cells.
class StillAreaBuilder {
public:
    // A box whose edges lie `offsets` away from the position (left, top, right, bottom), filed
    // under `cells`. A box filed everywhere leaves no position still: it is looked at every move.
    void keep(const BoxGrid::Cells& cells, const Box& offsets);
    StillArea area() const;

private:
    // The positions at which an edge stays in its cell, along one axis.
    struct Span {
        double low = -std::numeric_limits<double>::infinity();
        double high = std::numeric_limits<double>::infinity();

        void keep(std::int32_t number, double offset);
        // Narrowed by a margin far larger than the rounding of an edge's sum, and rounded inwards
        // to single precision: a position inside leaves the edge in its cell however the sum
        // rounds.
        std::pair<float, float> inwards() const;
    };

    Span across_;
    Span down_;
    bool nowhere_ = false;
};

} // namespace vorn::detail
