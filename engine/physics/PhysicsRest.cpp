// Bodies coming to rest: the drag of what they touch.

#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A contact this near counts as touching: Bullet keeps points up to its margin apart.
constexpr btScalar kTouching = 0.01f;

Rigidbody* dampedBody(const btCollisionObject* o) {
    if (o->getUserIndex() != kRigidBodyObject || !o->isActive())
        return nullptr;
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    return rb->contactDrag > 0 ? rb : nullptr;
}

bool touching(const btPersistentManifold& m) {
    for (int k = 0; k < m.getNumContacts(); ++k)
        if (m.getContactPoint(k).getDistance() <= kTouching)
            return true;
    return false;
}

} // namespace

void PhysicsWorld::Impl::dampTouching(float dt) {
    std::vector<Rigidbody*> damped;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        if (!touching(m))
            continue;
        for (const btCollisionObject* o : {m.getBody0(), m.getBody1()})
            if (Rigidbody* rb = dampedBody(o);
                rb && std::find(damped.begin(), damped.end(), rb) == damped.end())
                damped.push_back(rb);
    }
    for (Rigidbody* rb : damped) {
        btRigidBody& body = *rb->state()->body;
        const btScalar keep = std::pow(1 - std::clamp(rb->contactDrag, 0.f, 1.f), dt);
        body.setLinearVelocity(body.getLinearVelocity() * keep);
        body.setAngularVelocity(body.getAngularVelocity() * keep);
    }
}

} // namespace engine
