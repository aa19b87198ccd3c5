#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class Collider;
class GameObject;

struct Ray {
    Vec3 origin;
    Vec3 direction; ///< unit length
};

struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> gameObject;
    Vec3 point;
    float distance = 0;
};

/// What OnCollisionEnter receives: the other object of the pair.
struct Collision {
    Ref<GameObject> gameObject;
    Ref<Collider> collider;
    Vec3 point;
};

/// The physics scene over Bullet. Steps in the fixed step, then reports first contacts
/// (OnCollisionEnter), trigger stay (OnTriggerStay) and trigger exit (OnTriggerExit) to every
/// component of both objects.
class PhysicsWorld final : public Subsystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    Vec3 gravity{0, -9.81f, 0};

    /// Returns the nearest hit, or nothing when no collider on a layer in `layerMask`
    /// lies within maxDistance. Triggers are hit too.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, uint32_t layerMask);
    void fixedStep(float dt) override;

    World& world() { return m_world; }
    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    World& m_world;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
