#pragma once

#include <cmath>
#include <concepts>
#include <type_traits>

namespace vorn {

/// A two-component vector, the engine's basic unit of position, velocity and size.
template <typename T>
struct Vector {
    T x{}; ///< The horizontal component, growing to the right.
    T y{}; ///< The vertical component, growing downwards.

    /// The zero vector.
    constexpr Vector() = default;
    /// The vector (`x_`, `y_`).
    constexpr Vector(T x_, T y_) : x(x_), y(y_) {}

    /// The vector (`x_`, `y_`), each component converted to T.
    template <typename U>
    requires std::is_arithmetic_v<U> &&(!std::same_as<U, T>)constexpr Vector(U x_, U y_)
        : x(static_cast<T>(x_)), y(static_cast<T>(y_)) {}

    /// `other` with each component converted to T.
    template <typename U>
    requires(!std::same_as<U, T>) constexpr Vector(const Vector<U>& other)
        : x(static_cast<T>(other.x)), y(static_cast<T>(other.y)) {}

    /// Adds `other`, each sum converted to T.
    template <typename U>
    constexpr Vector& operator+=(const Vector<U>& other) {
        x = static_cast<T>(x + other.x);
        y = static_cast<T>(y + other.y);
        return *this;
    }

    /// Subtracts `other`, each difference converted to T.
    template <typename U>
    constexpr Vector& operator-=(const Vector<U>& other) {
        x = static_cast<T>(x - other.x);
        y = static_cast<T>(y - other.y);
        return *this;
    }

    /// Divides both components by `s`, each quotient converted to T.
    template <typename S>
    requires std::is_arithmetic_v<S>
    constexpr Vector& operator/=(S s) {
        x = static_cast<T>(x / s);
        y = static_cast<T>(y / s);
        return *this;
    }

    /// Equal when both components are.
    constexpr bool operator==(const Vector&) const = default;

    /// The square of the length, without a square root.
    constexpr T magnitudeSquared() const { return x * x + y * y; }

    /// The length, converted to T.
    T magnitude() const { return static_cast<T>(std::sqrt(static_cast<double>(x * x + y * y))); }

    /// The vector of length 1 in the same direction. No special case for the zero vector: its
    /// components come out as 0/0.
    Vector unit() const {
        const T length = magnitude();
        return {static_cast<T>(x / length), static_cast<T>(y / length)};
    }

    /// The dot product.
    constexpr T dot(const Vector& other) const { return x * other.x + y * other.y; }

    /// This vector turned by `angle` degrees; positive angles turn clockwise on screen, where y
    /// grows downwards.
    Vector rotate(double angle) const {
        // pi/180 rounded to single precision, kept so that turns match to the last bit.
        const double theta = angle * 0.01745329238474369;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        const double dx = static_cast<double>(x);
        const double dy = static_cast<double>(y);
        return {static_cast<T>(dx * c - dy * s), static_cast<T>(dy * c + dx * s)};
    }

    /// Signed angle in degrees from this vector to `other`, in (-180, 180]; positive is clockwise.
    float getAngle(const Vector<float>& other) const {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        const float radians = std::atan2(fx * other.y - fy * other.x, fx * other.x + fy * other.y);
        return static_cast<float>(static_cast<double>(radians) * 57.29577957855229);
    }
};

/// The sum, in the type that adding the components gives.
template <typename T, typename U>
constexpr auto operator+(const Vector<T>& a, const Vector<U>& b) {
    return Vector<decltype(a.x + b.x)>{a.x + b.x, a.y + b.y};
}

/// The difference, in the type that subtracting the components gives.
template <typename T, typename U>
constexpr auto operator-(const Vector<T>& a, const Vector<U>& b) {
    return Vector<decltype(a.x - b.x)>{a.x - b.x, a.y - b.y};
}

/// Both components times `s`.
template <typename T, typename S>
requires std::is_arithmetic_v<S>
constexpr auto operator*(const Vector<T>& v, S s) {
    return Vector<decltype(v.x * s)>{v.x * s, v.y * s};
}

/// Both components times `s`.
template <typename T, typename S>
requires std::is_arithmetic_v<S>
constexpr auto operator*(S s, const Vector<T>& v) {
    return Vector<decltype(v.x * s)>{v.x * s, v.y * s};
}

/// Both components divided by `s`.
template <typename T, typename S>
requires std::is_arithmetic_v<S>
constexpr auto operator/(const Vector<T>& v, S s) {
    return Vector<decltype(v.x / s)>{v.x / s, v.y / s};
}

} // namespace vorn
