// An axis-aligned rectangle: hit boxes (offsets from an entity) and pixel areas of pictures.
#pragma once

namespace vorn {

template <typename T>
struct Rect {
    T x{};
    T y{};
    T w{};
    T h{};

    constexpr Rect() = default;
    constexpr Rect(T x_, T y_, T w_, T h_) : x(x_), y(y_), w(w_), h(h_) {}

    constexpr bool operator==(const Rect&) const = default;
};

} // namespace vorn
