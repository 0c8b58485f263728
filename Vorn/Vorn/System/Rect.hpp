#pragma once

namespace vorn {

/// An axis-aligned rectangle: hit boxes (offsets from an entity) and pixel areas of pictures.
template <typename T>
struct Rect {
    T x{}; ///< The left edge.
    T y{}; ///< The top edge.
    T w{}; ///< The width.
    T h{}; ///< The height.

    /// An empty rectangle at (0, 0).
    constexpr Rect() = default;
    /// The rectangle with its top-left corner at (`x_`, `y_`), `w_` wide and `h_` high.
    constexpr Rect(T x_, T y_, T w_, T h_) : x(x_), y(y_), w(w_), h(h_) {}

    /// Equal when all four components are.
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace vorn
