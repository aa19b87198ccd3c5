#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

/// A camera's projection as it stands, taken once for the many points of a frame: it maps
/// a point exactly as Camera::worldToScreenPoint does, without walking the camera's
/// hierarchy for each.
struct CameraView {
    Quat inverseRotation;
    Vec3 position;
    float tanHalfFov = 1;
    Vec2 viewCentre;
    float nearClip = 0.3f;

    Vec3 worldToScreenPoint(Vec3 world) const;
};

/// Perspective camera looking along its local +Z (the board lies ahead, at larger z).
/// Screen points are in the 1080 x 1920 reference resolution, origin top left, y down.
class Camera final : public Component {
public:
    using Component::Component;

    static constexpr float kReferenceWidth = 1080.f;
    static constexpr float kReferenceHeight = 1920.f;

    float fieldOfView = 60.f; ///< vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.f;
    Color background{0.1f, 0.1f, 0.12f, 1};
    /// The screen point the view axis passes through. Off the middle it frames a part of the
    /// screen (the area a HUD and banners leave) without turning the camera, so what lies
    /// ahead keeps its look.
    Vec2 viewCentre{kReferenceWidth / 2, kReferenceHeight / 2};

    /// The ray from the camera through a screen point (at the near plane).
    Ray screenPointToRay(Vec2 screen) const;
    /// Screen point of a world point; z is the distance along the view axis (negative:
    /// behind the camera).
    Vec3 worldToScreenPoint(Vec3 world) const { return view().worldToScreenPoint(world); }
    CameraView view() const;

    /// First active camera tagged "MainCamera", or the first active camera, or nullptr.
    static Camera* main(World& world);
};

} // namespace engine
