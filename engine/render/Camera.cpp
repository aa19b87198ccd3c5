/*
 * Converts between screen points and world space for a perspective camera. Both directions share
 * the half-angle tangent, aspect and view centre, so they must change together to stay inverse.
 * Projection works on a CameraView snapshot, which goes stale once the camera moves.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kAspect = Camera::kReferenceWidth / Camera::kReferenceHeight;

// The clamp keeps the tangent above zero, as projection divides by it, and the angle short of 180
// degrees, where the tangent blows up.
float tanHalfFov(float fieldOfView) {
    return std::tan(std::clamp(fieldOfView, 1e-3f, 179.f) * 0.5f * kDeg2Rad);
}

} // namespace

Ray Camera::screenPointToRay(Vec2 screen) const {
    float t = tanHalfFov(fieldOfView);
    // With the default centre, x = 1080 gives (1080 - 540) / 1080 * 2 = 1, the right edge.
    float nx = (screen.x - viewCentre.x) / kReferenceWidth * 2;
    float ny = (viewCentre.y - screen.y) / kReferenceHeight * 2; // screen y runs down, camera y up
    Vec3 local{nx * t * kAspect, ny * t, 1};
    const Transform& tr = transform();
    Quat q = tr.rotation();
    Vec3 dir = q.rotate(local).normalized();
    // local has z = 1, so scaling it, rather than the unit direction, by nearClip puts the origin
    // on the near plane.
    return {tr.position() + q.rotate(local * nearClip), dir};
}

CameraView Camera::view() const {
    const Transform& tr = transform();
    return {tr.rotation().inverse(), tr.position(), tanHalfFov(fieldOfView), viewCentre, nearClip};
}

Vec3 CameraView::worldToScreenPoint(Vec3 world) const {
    Vec3 local = inverseRotation.rotate(world - position);
    float z = local.z;
    // On the camera's own plane a point has no projection: push it just off it.
    float zs = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    float nx = local.x / (zs * tanHalfFov * kAspect);
    float ny = local.y / (zs * tanHalfFov);
    return {viewCentre.x + nx * 0.5f * Camera::kReferenceWidth,
            viewCentre.y - ny * 0.5f * Camera::kReferenceHeight, z};
}

Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (auto* c : world.findObjectsOfType<Camera>()) {
        if (c->gameObject().compareTag("MainCamera"))
            return c;
        if (!first)
            first = c;
    }
    return first;
}

} // namespace engine
