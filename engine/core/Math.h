/*
 * Plain value types for vectors, colours and rotations, with the arithmetic that transforms build
 * on. Angles cross the interface in degrees and are turned to radians only inside the functions.
 * Quat's operations rely on unit length and do not check it.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    // Exact comparison without tolerance: values that differ by rounding alone are unequal.
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // A length of 1e-12 or less yields the zero vector instead of a division by almost nothing, so
    // the result is not always of length 1.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static constexpr Vec3 one() { return {1, 1, 1}; }
};

constexpr Vec3 scaleMul(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// t is not clamped: from 0 to 10, t = 1.5 gives 15.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};
constexpr Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

/// Unit quaternion. Euler angles are in degrees and applied Z, then X, then Y.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat axisAngle(Vec3 axis, float degrees);
    static Quat euler(Vec3 degrees);
    Vec3 toEuler() const;
    // The right operand turns first: (a * b).rotate(v) equals a.rotate(b.rotate(v)), up to
    // rounding.
    Quat operator*(Quat o) const;
    /// Inline: a frame's build rotates every drawn point through its hierarchy.
    Vec3 rotate(Vec3 v) const {
        // Gives the same result as q * v * inverse(q) for a unit quaternion, with two cross
        // products instead of two full quaternion products.
        const Vec3 q{x, y, z};
        const Vec3 t = cross(q, v) * 2.f;
        return v + t * w + cross(q, t);
    }
    // Negating the vector part inverts a unit quaternion only; another length would also need a
    // division by its square.
    Quat inverse() const { return {-x, -y, -z, w}; }
};

Quat slerp(Quat a, Quat b, float t);

} // namespace engine
