/*
 * Builds, combines, inverts and blends rotations held as quaternions. toEuler undoes the exact Y *
 * X * Z product that euler forms, so the two must change together. The other functions assume unit
 * length, and slerp restores it on its result.
 */
#include "engine/core/Math.h"

namespace engine {

// Uses half the angle: 90 degrees about Y gives h = 45 degrees and roughly {0, 0.707, 0, 0.707}.
Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 n = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
    return axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z);
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

static float wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0)
        a += 360.f;
    // Rounding noise just under a full turn reads as 0, so 359.9996 becomes 0 while -90 becomes
    // 270.
    if (a >= 359.9995f)
        a = 0;
    return a;
}

Vec3 Quat::toEuler() const {
    // Inverse of Y * X * Z: read X from the rotated forward's elevation.
    float sx = 2.f * (w * x - y * z);
    // Rounding can push sx slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
        ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z));
    } else {
        // With X at 90 or -90 degrees, Y and Z turn about the same axis, so the whole turn goes
        // into Y.
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
        ez = 0;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) { // the shortest way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float k0, k1;
    // Nearly equal rotations make sin(th) approach 0, so a straight blend replaces the division.
    if (d > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        float th = std::acos(d);
        float s = std::sin(th);
        k0 = std::sin((1 - t) * th) / s;
        k1 = std::sin(t * th) / s;
    }
    Quat r{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1};
    float l = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / l, r.y / l, r.z / l, r.w / l};
}

} // namespace engine
