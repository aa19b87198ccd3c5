#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// A collision shape on a scene object, scaled by the object's world scale. A solid
/// collider joins the body of the nearest Rigidbody on its object or above it, keeping the
/// place it had in that body when the body was built; without one it is static and
/// follows the object's transform before every step (waking the bodies around it when it
/// moves, turns off or goes away). Triggers never join a body: they follow their transform
/// too, after the bodies have moved. Turning the component off or deactivating the object
/// removes it from the physics scene; overlapping triggers then report exit at once.
/// Needs a PhysicsWorld in the world when enabled; without one it logs an error and stays
/// out of physics.
class Collider : public Component {
public:
    explicit Collider(GameObject& owner);
    ~Collider() override;

    /// Read when the collider is enabled.
    bool isTrigger = false;
    /// Offset of the shape in the object's frame, read when the shape is built.
    Vec3 center{};
    /// Sliding friction, multiplied by the other side's (Bullet's default 0.5); read when the
    /// collider joins the physics scene. A body of several colliders takes its first one's.
    float friction = 0.5f;
    /// A static collider that joins the physics scene where a body already moves across its
    /// place lets that body through until their bounds part, as a screw driven into its hole
    /// lets a plank falling past go by rather than catch it; a body at rest there is held.
    /// Read when the collider joins.
    bool letsMoversPass = false;

    /// Rebuilds the shape after a size or centre change made while the collider is live.
    void shapeChanged();
    /// The Rigidbody whose body this collider is part of; nullptr while static.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Internal to the physics layer.
    virtual std::unique_ptr<btCollisionShape> makeShape() const = 0;
    struct Body;
    Body* body() const { return m_body.get(); }

private:
    friend class PhysicsWorld;
    std::unique_ptr<Body> m_body;
};

class BoxCollider final : public Collider {
public:
    using Collider::Collider;
    Vec3 size{1, 1, 1};
    std::unique_ptr<btCollisionShape> makeShape() const override;
};

class SphereCollider final : public Collider {
public:
    using Collider::Collider;
    float radius = 0.5f;
    std::unique_ptr<btCollisionShape> makeShape() const override;
};

/// A cylinder along the object's local Z axis (the axis a screw points along).
class CylinderCollider final : public Collider {
public:
    using Collider::Collider;
    float radius = 0.5f;
    float height = 1.f;
    std::unique_ptr<btCollisionShape> makeShape() const override;
};

/// Static triangle mesh (what the touch ray hits on a hole).
class MeshCollider final : public Collider {
public:
    using Collider::Collider;
    std::vector<Vec3> vertices;
    std::vector<int> indices; ///< three per triangle
    /// A flat disc in the local XY plane, facing -Z (toward the camera).
    void makeDisc(float radius, int segments = 16);
    std::unique_ptr<btCollisionShape> makeShape() const override;
};

/// Plank shape: an outline extruded along Z (centred on the object) with round openings,
/// decomposed into convex pieces: boxes or hulls for the solid between the openings and a
/// ring of `ringSegments` hulls around each opening. An opening is a polygon around its
/// circle, never smaller than it. Collision margin 0.005.
class ConcaveCollider final : public Collider {
public:
    using Collider::Collider;
    struct Opening {
        Vec2 center;
        float radius;
    };
    /// Outline: a rounded rectangle when `polygon` is empty, else the polygon (local XY,
    /// counter-clockwise, convex).
    Vec2 size{2, 0.5f};
    float cornerRadius = 0.25f;
    std::vector<Vec2> polygon;
    std::vector<Opening> openings;
    float thickness = 0.2f;
    /// Convex hulls in the ring around each opening.
    int ringSegments = 16;
    std::unique_ptr<btCollisionShape> makeShape() const override;
    /// Number of convex pieces of the last decomposition (for tests and benchmarks).
    int pieceCount() const { return m_pieceCount; }

private:
    mutable int m_pieceCount = 0;
};

} // namespace engine
