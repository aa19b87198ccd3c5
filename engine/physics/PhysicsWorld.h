#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <cstdint>
#include <functional>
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

/// The physics scene over Bullet; add it before building scenes. Steps in the fixed step,
/// then reports to every enabled component of both objects (an exception in one is logged
/// and the rest go on): OnCollisionEnter when a pair starts touching, again only after it
/// stayed apart for 3 steps; OnTriggerStay every step for each solid collider really
/// overlapping a trigger (shapes, not bounds) where the trigger or the collider moves with
/// a Rigidbody; OnTriggerExit when that ends, also by a collider turned off, deactivated or
/// destroyed. A body of several colliders reports its first one as the collider.
class PhysicsWorld final : public Subsystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    Vec3 gravity{0, -9.81f, 0};

    /// Returns the nearest hit, or nothing when no collider on a layer in `layerMask`
    /// lies within maxDistance. Triggers are hit too. Layers and static colliders moved
    /// since the last step count at once.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, uint32_t layerMask);
    /// The same, but the ray passes through every collider `accept` refuses.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                      const std::function<bool(const Collider&)>& accept);
    void fixedStep(float dt) override;
    /// Every scene starts on a fresh Bullet world (or none, until something joins), so that a
    /// level plays the same whatever ran before it: the broadphase's ids, pair order and
    /// solver state all start anew.
    /// Colliders and bodies kept across the load join it again in their order.
    void sceneLoading() override;
    /// Rigid bodies the engine still simulates (not asleep); 0: the board is at rest.
    size_t awakeBodies() const;

    World& world() { return m_world; }
    struct Impl;
    /// Bullet's world, made when the first collider or body joins: scenes without any (the
    /// splash, the menu) never build one.
    Impl& impl();

private:
    World& m_world;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
