// Lets GoogleTest print the engine's value types in failure messages instead of raw bytes.
#pragma once

#include <Vorn/System/Rect.hpp>
#include <Vorn/System/Vector.hpp>

#include <ostream>

namespace vorn {

template <typename T>
void PrintTo(const Vector<T>& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ")";
}

template <typename T>
void PrintTo(const Rect<T>& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

} // namespace vorn
