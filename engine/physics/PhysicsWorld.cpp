#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

#include <cmath>
#include <vector>

namespace engine {

namespace {

// Nearest hit among colliders whose object's layer is in the mask. The layer is read at
// cast time, so a layer change counts for the very next cast.
struct MaskedRay final : btCollisionWorld::ClosestRayResultCallback {
    MaskedRay(const btVector3& from, const btVector3& to, uint32_t mask,
              const std::function<bool(const Collider&)>& take)
        : ClosestRayResultCallback(from, to), layerMask(mask), accept(take) {}
    uint32_t layerMask;
    const std::function<bool(const Collider&)>& accept;

    // Bullet asks this when the ray has met only the bounds, so accept may be called for colliders
    // the ray then misses.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = PhysicsWorld::Impl::colliderOf(
            static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!c)
            return false;
        int layer = c->gameObject().layer();
        // The range check comes first because shifting by 32 or more is undefined. A mask of 5
        // lets layers 0 and 2 through: 5 >> 2 is 1.
        return layer >= 0 && layer < 32 && (layerMask >> layer & 1u) && (!accept || accept(*c));
    }
};

constexpr float kLongestRay = 1e5f;

} // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // gravity is declared before m_impl in PhysicsWorld, so it already has its value here.
    dynamics.setGravity(toBt(o.gravity));
    // Static objects are moved by syncStatic; Bullet need not refresh their bounds.
    dynamics.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    detachAll();
}

PhysicsWorld::PhysicsWorld(World& world) : m_world(world) {}

PhysicsWorld::Impl& PhysicsWorld::impl() {
    if (!m_impl)
        m_impl = std::make_unique<Impl>(*this);
    return *m_impl;
}

PhysicsWorld::~PhysicsWorld() = default;

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance,
                                                uint32_t layerMask) {
    return raycast(ray, maxDistance, layerMask, {});
}

std::optional<RaycastHit>
PhysicsWorld::raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                      const std::function<bool(const Collider&)>& accept) {
    Vec3 dir = ray.direction.normalized();
    if (!m_impl || !(maxDistance > 0) || dir == Vec3{})
        return std::nullopt;
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = toBt(ray.origin);
    btVector3 to = toBt(ray.origin + dir * length);
    // Casts between steps see static colliders moved since the last one.
    for (auto* c : m_impl->colliders)
        if (c->body()->object)
            m_impl->syncStatic(*c->body(), !c->isTrigger);
    MaskedRay cb(from, to, layerMask, accept);
    m_impl->dynamics.rayTest(from, to, cb);
    if (!cb.hasHit())
        return std::nullopt;
    Collider* c = Impl::colliderOf(cb.m_collisionObject);
    if (!c)
        return std::nullopt;
    RaycastHit hit;
    hit.collider = *c;
    hit.gameObject = c->gameObject();
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.distance = cb.m_closestHitFraction * length;
    return hit;
}

size_t PhysicsWorld::awakeBodies() const {
    size_t n = 0;
    if (!m_impl)
        return 0;
    for (auto* rb : m_impl->bodies)
        n += rb->state()->body->isActive();
    return n;
}

void PhysicsWorld::sceneLoading() {
    if (!m_impl || (m_impl->moveClock == 0 && m_impl->stepIndex == 0))
        return; // never stepped, no object ever joined: as fresh as a new one (start-up)
    std::vector<Collider*> colliders = m_impl->colliders;
    std::vector<Rigidbody*> bodies = m_impl->bodies;
    if (colliders.empty() && bodies.empty()) {
        m_impl.reset(); // the next scene's first collider makes a fresh one
        return;
    }
    std::vector<Vec3> velocities;
    for (auto* rb : bodies)
        velocities.push_back(rb->velocity());
    m_impl = std::make_unique<Impl>(*this); // the old one lets go of everything first
    for (auto* c : colliders)
        m_impl->addCollider(*c);
    for (size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->setVelocity(velocities[i]);
        m_impl->addRigidbody(*bodies[i]);
    }
}

void PhysicsWorld::fixedStep(float dt) {
    if (!m_impl)
        return; // nothing has joined: no world to step
    Impl& p = *m_impl;
    ++p.stepIndex;
    p.syncBeforeStep();
    p.endPasses();
    p.dynamics.stepSimulation(dt, 0);
    p.dampTouching(dt);
    p.settleStill(dt);
    p.writeBack();
    p.syncTriggers();
    p.reportStep();
}

} // namespace engine
