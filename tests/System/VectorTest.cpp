/*
 * Checks the arithmetic of Vector, the equality of Rect, the setters of Transformable and the
 * comparisons of observing_ptr. Each test builds its own values and shares no state with the
 * others, so they can run in any order. Results that involve trigonometry are compared within a
 * tolerance. Sums of values that binary floating point holds exactly are compared with plain
 * equality. Result types are checked by static_assert, so a wrong conversion stops the build
 * instead of failing a run.
 */
#include <Vorn/System/Rect.hpp>
#include <Vorn/System/Transformable.hpp>
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <type_traits>

namespace {

using vorn::Vector;

TEST(VectorTest, MagnitudeAndUnit) {
    const Vector<float> v(3, 4);
    EXPECT_FLOAT_EQ(v.magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(v.magnitudeSquared(), 25.0f);
    EXPECT_FLOAT_EQ(v.unit().x, 0.6f);
    EXPECT_FLOAT_EQ(v.unit().y, 0.8f);
    // An integer vector keeps integer arithmetic: sqrt(8) truncates to 2.
    EXPECT_EQ(Vector<int>(2, 2).magnitude(), 2);
}

// The length is 0, so each component becomes 0 / 0. NaN never equals itself, so even u == u is
// false, and a caller cannot detect this result by comparing vectors.
TEST(VectorTest, UnitOfZeroIsNotANumber) {
    const auto u = Vector<float>(0, 0).unit();
    EXPECT_TRUE(std::isnan(u.x));
    EXPECT_TRUE(std::isnan(u.y));
    EXPECT_FALSE(u == u);
}

struct RotateCase {
    Vector<float> v;
    double angle;
    Vector<float> expected;
};

// With y growing downwards, a positive angle takes (1, 0) to (0, 1). Angles beyond a full turn
// wrap: 450 gives the same result as 90.
TEST(VectorTest, RotateTurnsClockwiseOnScreen) {
    const RotateCase cases[] = {
        {{1, 0}, 90, {0, 1}},           {{1, 0}, -90, {0, -1}}, {{1, 0}, 180, {-1, 0}},
        {{0, -1}, 90, {1, 0}},          {{2, 3}, 0, {2, 3}},    {{1, 0}, 450, {0, 1}},
        {{1, 1}, 45, {0, 1.41421356f}},
    };
    for (const auto& c : cases) {
        const auto r = c.v.rotate(c.angle);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5) << c.v.x << "," << c.v.y << " by " << c.angle;
        EXPECT_NEAR(r.y, c.expected.y, 1e-5) << c.v.x << "," << c.v.y << " by " << c.angle;
    }
    // rotate returns the turned vector and leaves the one it is called on unchanged.
    const Vector<float> v(1, 0);
    v.rotate(90);
    EXPECT_EQ(v, Vector<float>(1, 0));
}

// The sign tells the direction of the turn from the vector to its argument: (0, 1) is at 90 from
// (1, 0), (0, -1) at -90. The exact opposite gives 180, not -180, and length plays no part, as (5,
// 0) gives 0.
TEST(VectorTest, GetAngleIsSignedClockwise) {
    const Vector<float> right(1, 0);
    const struct {
        Vector<float> to;
        float expected;
    } cases[] = {{{0, 1}, 90}, {{0, -1}, -90}, {{-1, 0}, 180}, {{5, 0}, 0}, {{1, 1}, 45}};
    for (const auto& c : cases) {
        EXPECT_NEAR(right.getAngle(c.to), c.expected, 1e-4) << c.to.x << "," << c.to.y;
    }
    // Turning by the angle points the vector along the target.
    const Vector<float> from(-3, 2);
    const Vector<float> to(4, 7);
    const auto turned = from.rotate(from.getAngle(to)).unit();
    EXPECT_NEAR(turned.x, to.unit().x, 1e-5);
    EXPECT_NEAR(turned.y, to.unit().y, 1e-5);
}

TEST(VectorTest, MixedArithmeticFollowsUsualConversions) {
    const auto d = Vector<float>(1, 2) - Vector<double>(0.5, 0.5);
    static_assert(std::is_same_v<decltype(d), const Vector<double>>);
    EXPECT_EQ(d, Vector<double>(0.5, 1.5));

    // Dividing unsigned by int stays unsigned and drops the remainder: 7 / 2 is 3 and 9 / 2 is 4.
    const auto q = Vector<unsigned>(7, 9) / 2;
    static_assert(std::is_same_v<decltype(q), const Vector<unsigned>>);
    EXPECT_EQ(q, Vector<unsigned>(3, 4));

    static_assert(std::is_same_v<decltype(Vector<float>(1, 1) / 2.0), Vector<double>>);
    static_assert(std::is_same_v<decltype(2 * Vector<int>(1, 1)), Vector<int>>);
    static_assert(
        std::is_same_v<decltype(Vector<unsigned>(1, 1) + Vector<float>(1, 1)), Vector<float>>);

    // Compound assignment keeps the left side's type and returns it, so calls chain. Here x goes 1
    // + 0.5 - 1 = 0.5 and y goes 1 + 1.5 - 1 = 1.5.
    Vector<double> acc(1, 1);
    (acc += Vector<float>(0.5f, 1.5f)) -= Vector<int>(1, 1);
    EXPECT_EQ(acc, Vector<double>(0.5, 1.5));
    acc /= 0.5;
    EXPECT_EQ(acc, Vector<double>(1, 3));

    const Vector<float> widened = Vector<unsigned>(800, 600);
    EXPECT_EQ(widened, Vector<float>(800, 600));
    EXPECT_FLOAT_EQ(Vector<float>(2, 3).dot(Vector<float>(4, -1)), 5.0f);
}

TEST(RectTest, EqualityComparesAllFields) {
    EXPECT_EQ(vorn::Rect<unsigned>(1, 2, 3, 4), vorn::Rect<unsigned>(1, 2, 3, 4));
    EXPECT_NE(vorn::Rect<double>(1, 2, 3, 4), vorn::Rect<double>(1, 2, 3, 5));
}

TEST(TransformableTest, SettersAndDefaults) {
    vorn::Transformable t;
    EXPECT_EQ(t.getScale(), Vector<float>(1, 1));
    t.setScale(2.0f);
    EXPECT_EQ(t.getScale(), Vector<float>(2, 2));
    t.setTransform(vorn::Transform({1, 2}, 30, {3, 4}, {5, 6}));
    EXPECT_EQ(t.getPos(), Vector<float>(1, 2));
    EXPECT_EQ(t.getRotation(), 30.0f);
    EXPECT_EQ(t.getOrigin(), Vector<float>(3, 4));
    EXPECT_EQ(t.getTransform().scale, Vector<float>(5, 6));
}

struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

TEST(ObservingPtrTest, ObservesWithoutOwning) {
    std::unique_ptr<Derived> empty;
    const vorn::observing_ptr<Base> none(empty);
    EXPECT_FALSE(none);

    auto owner = std::make_unique<Derived>();
    Derived* const address = owner.get();
    const vorn::observing_ptr<Derived> observer(owner);
    const vorn::observing_ptr<Base> base = observer;
    EXPECT_TRUE(observer == owner);
    EXPECT_TRUE(owner == observer);
    EXPECT_TRUE(base == address);

    // The observer keeps the address; it does not follow the owner.
    auto moved = std::move(owner);
    EXPECT_TRUE(observer == moved);
    // Moving from a unique_ptr leaves it null, so the observer, still holding the old address, no
    // longer equals it.
    EXPECT_FALSE(observer == owner);
    EXPECT_EQ(observer.get(), address);
}

} // namespace
