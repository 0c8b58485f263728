/*
 * Works out how far a position can move while every edge of the boxes attached to it stays in its
 * present grid cell. Each `keep` call narrows one range across and one down, and `area` then reads
 * both as a rectangle.
 */
#include <Vorn/System/StillArea.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace vorn::detail {

void StillAreaBuilder::keep(const BoxGrid::Cells& cells, const Box& offsets) {
    // A box filed under no particular cells gives no edges to bound, so the whole result becomes
    // the default area, whatever other boxes allow.
    if (cells.isEverywhere()) {
        nowhere_ = true;
        return;
    }
    across_.keep(cells.left, offsets.left);
    across_.keep(cells.right, offsets.right);
    down_.keep(cells.top, offsets.top);
    down_.keep(cells.bottom, offsets.bottom);
}

StillArea StillAreaBuilder::area() const {
    if (nowhere_) {
        return StillArea{};
    }
    const auto [left, right] = across_.inwards();
    const auto [top, bottom] = down_.inwards();
    return StillArea{left, top, right, bottom};
}

void StillAreaBuilder::Span::keep(std::int32_t number, double offset) {
    // The positions at which an edge `offset` from the position lies in cell `number`.
    if (number > -BoxGrid::cellsOut) {
        // If cells were 128 wide, an edge at offset 10 in cell 2 would allow positions from 246 up
        // to 374.
        low = std::max(low, static_cast<double>(number) * BoxGrid::cellSize - offset);
    }
    if (number < BoxGrid::cellsOut - 1) {
        high = std::min(high, static_cast<double>(number + 1) * BoxGrid::cellSize - offset);
    }
}

std::pair<float, float> StillAreaBuilder::Span::inwards() const {
    // An outermost cell has no bound on its far side.
    const auto margin = [](double bound) {
        return std::isinf(bound) ? 0.0 : 1e-6 * (1.0 + std::fabs(bound));
    };
    const double from = low + margin(low);
    const double to = high - margin(high);
    auto first = static_cast<float>(from);
    auto last = static_cast<float>(to);
    // The cast rounds to the nearest float, possibly outside the range; one step brings it back.
    if (static_cast<double>(first) < from) {
        first = std::nextafter(first, std::numeric_limits<float>::infinity());
    }
    if (static_cast<double>(last) > to) {
        last = std::nextafter(last, -std::numeric_limits<float>::infinity());
    }
    return {first, last};
}

} // namespace vorn::detail
