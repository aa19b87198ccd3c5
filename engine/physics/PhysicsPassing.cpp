// Static colliders that appear across a moving body's way: the body goes by.

#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

namespace engine {

namespace {

// Faster than this where it crosses the collider, a body is on its way past it rather than
// resting there (a plank hanging still in a screw's opening moves far slower).
constexpr btScalar kPassingSpeed = 0.5f;

bool boundsMeet(const btCollisionObject& a, const btCollisionObject& b) {
    btVector3 alo, ahi, blo, bhi;
    a.getCollisionShape()->getAabb(a.getWorldTransform(), alo, ahi);
    b.getCollisionShape()->getAabb(b.getWorldTransform(), blo, bhi);
    return TestAabbAgainstAabb2(alo, ahi, blo, bhi);
}

} // namespace

void PhysicsWorld::Impl::letMoversPass(Collider::Body& b) {
    btCollisionObject& o = *b.object;
    const btVector3 at = o.getWorldTransform().getOrigin();
    for (Rigidbody* rb : bodies) {
        const btRigidBody* body = rb->state()->body.get();
        if (!body || !body->isActive() || !boundsMeet(o, *body))
            continue;
        const btVector3 v = body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition());
        if (v.length() <= kPassingSpeed)
            continue;
        o.setIgnoreCollisionCheck(body, true);
        b.passing.push_back(body);
    }
}

void PhysicsWorld::Impl::endPasses() {
    for (Collider* c : colliders) {
        Collider::Body& b = *c->body();
        if (b.passing.empty() || !b.object)
            continue;
        std::erase_if(b.passing, [&](const btRigidBody* body) {
            const bool live = std::any_of(bodies.begin(), bodies.end(), [&](Rigidbody* rb) {
                return rb->state()->body.get() == body;
            });
            if (live && boundsMeet(*b.object, *body))
                return false;
            b.object->setIgnoreCollisionCheck(body, false);
            return true;
        });
    }
}

} // namespace engine
