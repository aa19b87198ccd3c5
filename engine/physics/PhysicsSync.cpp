// Keeps Bullet in line with the scene around each step: static colliders follow their
// transforms, rigid bodies write theirs back.

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

namespace engine {

namespace {

// Wakes every rigid body whose bounds touch the box.
struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kRigidBodyObject) {
            // The forced call also resets Bullet's deactivation timer. forgetStill then restores
            // the sleeping thresholds settleStill may have raised, since with those still in place
            // the body could doze off again while moving slowly.
            o->activate(true);
            // Woken from outside: it owes its stillness nothing now.
            PhysicsWorld::Impl::forgetStill(*static_cast<Rigidbody*>(o->getUserPointer()));
        }
        return true;
    }
};

// Widens the box on every side, so bodies resting a small gap away are found too: bounds from 0 to
// 1 are searched from -0.05 to 1.05.
constexpr float kWakeSlack = 0.05f;

} // namespace

// Stamps the object from one counter shared by colliders and bodies. collectTriggerEvents compares
// these stamps with its own: an answer stored at 7 is redone once either object is stamped 8, then
// kept while both stay at 8 or below.
void PhysicsWorld::Impl::touched(const btCollisionObject& object) {
    if (object.getUserIndex() == kColliderObject) {
        auto& b = *static_cast<Collider::Body*>(object.getUserPointer());
        b.moved = ++moveClock;
    } else if (object.getUserIndex() == kRigidBodyObject)
        static_cast<Rigidbody*>(object.getUserPointer())->state()->moved = ++moveClock;
}

int64_t PhysicsWorld::Impl::lastMoved(const btCollisionObject& object) const {
    if (object.getUserIndex() == kColliderObject)
        return static_cast<Collider::Body*>(object.getUserPointer())->moved;
    if (object.getUserIndex() == kRigidBodyObject)
        return static_cast<Rigidbody*>(object.getUserPointer())->state()->moved;
    // Untracked objects count as never moved, yet a new trigger entry starts at -1, which is below
    // 0, so its first test still runs.
    return 0;
}

void PhysicsWorld::Impl::wakeAround(const btCollisionObject& object) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    btVector3 slack(kWakeSlack, kWakeSlack, kWakeSlack);
    WakeCallback wake;
    broadphase.aabbTest(lo - slack, hi + slack, wake);
}

// Needs b.object to be set. The comparison is exact, so the smallest change of pose counts as a
// move; the result tells whether there was one.
bool PhysicsWorld::Impl::syncStatic(Collider::Body& b, bool wake) {
    const Transform& t = b.collider->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p == b.position && q.x == b.rotation.x && q.y == b.rotation.y && q.z == b.rotation.z &&
        q.w == b.rotation.w)
        return false;
    b.position = p;
    b.rotation = q;
    btCollisionObject& o = *b.object;
    // Must come before the new pose is set, because wakeAround reads the object's current
    // transform: this finds the bodies that leaned on it at the old place.
    if (wake)
        wakeAround(o);
    o.setWorldTransform(colliderPose(*b.collider));
    dynamics.updateSingleAabb(&o);
    touched(o);
    // The second search covers the new place, where sleeping bodies may now be touched or pushed.
    if (wake)
        wakeAround(o);
    return true;
}

// Compares with the values last applied, not with what the body holds: settleStill raises the
// body's own thresholds, and a comparison with those would undo that every step.
void PhysicsWorld::Impl::applyProperties(Rigidbody& rb, bool force) {
    Rigidbody::State& s = *rb.state();
    btRigidBody& body = *s.body;
    if (force || rb.mass != s.mass) {
        s.mass = rb.mass;
        // Bullet treats zero mass as static, so a mass of 0 becomes 0.001. s.mass keeps the raw
        // value, so the next comparison still matches.
        btScalar m = std::max(rb.mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
        body.updateInertiaTensor();
    }
    if (force || rb.drag != s.drag || rb.angularDrag != s.angularDrag) {
        s.drag = rb.drag;
        s.angularDrag = rb.angularDrag;
        body.setDamping(std::clamp(rb.drag, 0.f, 1.f), std::clamp(rb.angularDrag, 0.f, 1.f));
    }
    if (force || rb.sleepSpeed != s.sleepSpeed) {
        s.sleepSpeed = rb.sleepSpeed;
        body.setSleepingThresholds(std::max(rb.sleepSpeed, 0.f), std::max(rb.sleepSpeed, 0.f));
    }
    if (force || rb.useGravity != s.useGravity) {
        s.useGravity = rb.useGravity;
        // The flag keeps a later dynamics.setGravity from giving this body the world's gravity
        // again; the body's own gravity is set separately below.
        int flags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        body.setFlags(rb.useGravity ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rb.useGravity ? dynamics.getGravity() : btVector3(0, 0, 0));
    }
    if (force || !(rb.linearFactor == s.linearFactor)) {
        s.linearFactor = rb.linearFactor;
        body.setLinearFactor(toBt(rb.linearFactor));
    }
    if (force || !(rb.angularFactor == s.angularFactor)) {
        s.angularFactor = rb.angularFactor;
        body.setAngularFactor(toBt(rb.angularFactor));
    }
}

void PhysicsWorld::Impl::syncBeforeStep() {
    if (!(fromBt(dynamics.getGravity()) == owner.gravity))
        dynamics.setGravity(toBt(owner.gravity));
    for (size_t i = 0; i < colliders.size(); ++i) {
        Collider& c = *colliders[i];
        Collider::Body& b = *c.body();
        Vec3 s = c.transform().lossyScale();
        // Mirrored or flat scales become usable sizes: -2 gives 2 and 0 gives 0.0001. A mere
        // change of sign therefore causes no rebuild.
        Vec3 a{std::max(std::fabs(s.x), 1e-4f), std::max(std::fabs(s.y), 1e-4f),
               std::max(std::fabs(s.z), 1e-4f)};
        if (!(a == b.scale))
            rebuildCollider(c);
        else if (b.object)
            syncStatic(b, !c.isTrigger);
    }
    for (auto* rb : bodies) {
        Rigidbody::State& s = *rb->state();
        applyProperties(*rb);
        const Transform& t = rb->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (p == s.writtenPosition && q.x == s.writtenRotation.x && q.y == s.writtenRotation.y &&
            q.z == s.writtenRotation.z && q.w == s.writtenRotation.w)
            continue;
        // Moved by game code: the body goes where the object now is.
        s.writtenPosition = p;
        s.writtenRotation = q;
        // The offset leads from the object's pose to the body's, and writeBack applies its
        // inverse. Without rotation, an offset of (0, 1, 0) puts the body of an object at (3, 0,
        // 0) at (3, 1, 0).
        s.body->setWorldTransform(objectPose(rb->gameObject()) * s.offset);
        s.body->setInterpolationWorldTransform(s.body->getWorldTransform());
        // A sleeping body would neither be simulated at its new place nor be handled by writeBack,
        // which skips inactive ones.
        s.body->activate(true);
        touched(*s.body);
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (auto* rb : bodies) {
        Rigidbody::State& s = *rb->state();
        if (!s.body->isActive())
            continue;
        touched(*s.body);
        btTransform pose = s.body->getWorldTransform() * s.offset.inverse();
        Transform& t = rb->transform();
        t.setPosition(fromBt(pose.getOrigin()));
        t.setRotation(fromBt(pose.getRotation()));
        // Read back what the transform holds, so the next step sees no outside move.
        s.writtenPosition = t.position();
        s.writtenRotation = t.rotation();
    }
}

// Runs after writeBack, so triggers whose transforms changed along with a body's are brought up to
// date within the same step. They wake nothing.
void PhysicsWorld::Impl::syncTriggers() {
    for (auto* c : colliders)
        if (c->isTrigger && c->body()->object)
            syncStatic(*c->body(), false);
}

} // namespace engine
