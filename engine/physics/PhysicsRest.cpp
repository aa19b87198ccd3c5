// Bodies coming to rest: the drag of what holds them up.

#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

Rigidbody* dampedBody(const btCollisionObject* o) {
    if (o->getUserIndex() != kRigidBodyObject || !o->isActive())
        return nullptr;
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    return rb->contactDrag > 0 ? rb : nullptr;
}

// The push this step of the manifold's points above the body's centre of mass: what the
// body hangs from (a pivot) rather than lies on, since damping a plank that topples off
// another would only make it creep down slowly.
btScalar hangingPush(const btPersistentManifold& m, const btCollisionObject* o) {
    const bool first = m.getBody0() == o;
    const btScalar centre = static_cast<const btRigidBody*>(o)->getCenterOfMassPosition().y();
    btScalar sum = 0;
    for (int k = 0; k < m.getNumContacts(); ++k) {
        const btManifoldPoint& pt = m.getContactPoint(k);
        const btVector3 at = first ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
        if (at.y() > centre)
            sum += std::max(pt.getAppliedImpulse(), btScalar(0));
    }
    return sum;
}

// Still: within a hundredth of a unit and half a degree of where it stood a second ago,
// slower than the jitter of a contact. A player sees no motion there.
constexpr btScalar kStillMove = 0.01f;
constexpr btScalar kStillTurn = 0.5f * SIMD_RADS_PER_DEG;
constexpr btScalar kStillSpeed = 0.5f;
constexpr float kStillSeconds = 1;

bool movedFrom(const btTransform& now, const btTransform& then) {
    if ((now.getOrigin() - then.getOrigin()).length() > kStillMove)
        return true;
    const btQuaternion turn = now.getRotation() * then.getRotation().inverse();
    return 2 * std::acos(std::min(std::fabs(turn.w()), btScalar(1))) > kStillTurn;
}

} // namespace

void PhysicsWorld::Impl::forgetStill(Rigidbody& rb) {
    Rigidbody::State& s = *rb.state();
    if (s.body && s.stillLetSleep)
        s.body->setSleepingThresholds(rb.sleepSpeed, rb.sleepSpeed);
    s.stillLetSleep = false;
    s.stillFor = -1;
}

void PhysicsWorld::Impl::settleStill(float dt) {
    for (Rigidbody* rb : bodies) {
        Rigidbody::State& s = *rb->state();
        btRigidBody& body = *s.body;
        if (!body.isActive() || rb->sleepSpeed <= 0) {
            s.stillFor = -1;
            continue;
        }
        const bool fast = body.getLinearVelocity().length() > kStillSpeed ||
                          body.getAngularVelocity().length() > kStillSpeed;
        if (s.stillFor < 0 || fast || movedFrom(body.getWorldTransform(), s.stillAt)) {
            s.stillAt = body.getWorldTransform();
            s.stillFor = 0;
            if (s.stillLetSleep)
                body.setSleepingThresholds(rb->sleepSpeed, rb->sleepSpeed);
            s.stillLetSleep = false;
            continue;
        }
        s.stillFor += dt;
        if (s.stillFor < kStillSeconds || s.stillLetSleep)
            continue;
        // Bullet puts it to sleep with its island at the next step, once every body of the
        // island is as ready.
        body.setSleepingThresholds(kStillSpeed, kStillSpeed);
        body.setDeactivationTime(gDeactivationTime + dt);
        s.stillLetSleep = true;
    }
}

void PhysicsWorld::Impl::dampTouching(float dt) {
    // The drag grows with the share of its weight a body hangs from, as the friction of a
    // pivot does: a plank swinging from a screw comes to rest, one that only brushes a
    // screw as it slides off keeps its pace.
    std::vector<std::pair<Rigidbody*, btScalar>> pushed;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        if (m.getNumContacts() == 0)
            continue;
        for (const btCollisionObject* o : {m.getBody0(), m.getBody1()}) {
            Rigidbody* rb = dampedBody(o);
            const btScalar push = rb ? hangingPush(m, o) : 0;
            if (push <= 0)
                continue;
            auto it =
                std::find_if(pushed.begin(), pushed.end(), [&](auto& p) { return p.first == rb; });
            if (it == pushed.end())
                pushed.emplace_back(rb, push);
            else
                it->second += push;
        }
    }
    const btScalar g = dynamics.getGravity().length();
    for (auto& [rb, push] : pushed) {
        btRigidBody& body = *rb->state()->body;
        const btScalar weight = g * dt / std::max(body.getInvMass(), btScalar(1e-6));
        const btScalar carried = weight > 0 ? std::min(push / weight, btScalar(1)) : 1;
        const btScalar keep = std::pow(1 - std::clamp(rb->contactDrag, 0.f, 1.f), dt * carried);
        body.setLinearVelocity(body.getLinearVelocity() * keep);
        body.setAngularVelocity(body.getAngularVelocity() * keep);
    }
}

} // namespace engine
