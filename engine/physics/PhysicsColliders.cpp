// Colliders joining and leaving Bullet: as static objects, or as parts of a body.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Makes mirrored scales positive and keeps zero ones from collapsing the shape: (-2, 0, 1) becomes
// (2, 0.0001, 1).
Vec3 absScale(Vec3 s) {
    auto f = [](float v) { return std::max(std::fabs(v), 1e-4f); };
    return {f(s.x), f(s.y), f(s.z)};
}

std::unique_ptr<btCollisionShape> scaledShape(const Collider& c, Vec3 scale) {
    auto shape = c.makeShape();
    if (!(scale == Vec3::one()))
        shape->setLocalScaling(toBt(scale));
    return shape;
}

} // namespace

// Starts at the object itself and walks up. A Rigidbody that has not joined physics is passed
// over, so one further up can still be found.
Rigidbody* bodyFor(const GameObject& object) {
    for (const GameObject* g = &object; g; g = g->parentObject())
        for (auto* rb : g->getAll<Rigidbody>())
            if (rb->state()->body)
                return rb;
    return nullptr;
}

// Leaves the scale out, since a btTransform here carries only rotation and position; colliders
// bring theirs in through the shape's local scaling.
btTransform objectPose(const GameObject& object) {
    const Transform& t = object.transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

btTransform PhysicsWorld::Impl::colliderPose(const Collider& c) const {
    const Transform& t = c.gameObject().transform();
    // The offset uses the signed scale, unlike the shape: a centre of x = 1 under a scale of -2
    // lands at -2, on the mirrored side.
    Vec3 offset = scaleMul(c.center, t.lossyScale());
    return objectPose(c.gameObject()) * btTransform(btQuaternion::getIdentity(), toBt(offset));
}

void PhysicsWorld::Impl::addCollider(Collider& c) {
    // `m_body` doubles as the mark of being registered, so a second call does nothing.
    if (c.m_body)
        return;
    c.m_body = std::make_unique<Collider::Body>();
    Collider::Body& b = *c.m_body;
    b.collider = &c;
    b.impl = this;
    b.scale = absScale(c.transform().lossyScale());
    // Built before attach, which asks the shape whether it is concave.
    b.shape = scaledShape(c, b.scale);
    colliders.push_back(&c);
    attach(b);
}

void PhysicsWorld::Impl::attach(Collider::Body& b) {
    Collider& c = *b.collider;
    Rigidbody* rb = c.isTrigger ? nullptr : bodyFor(c.gameObject());
    if (rb && b.shape->isConcave()) {
        owner.world().log().warning("A mesh collider cannot move with a Rigidbody; \"" +
                                    c.gameObject().name + "\" keeps it static");
        rb = nullptr;
    }
    if (!rb) {
        addStaticObject(b);
        return;
    }
    b.rigidbody = rb;
    // Listed first, because rebuildBody reads only the list.
    rb->state()->colliders.push_back(&c);
    rebuildBody(*rb);
}

void PhysicsWorld::Impl::addStaticObject(Collider::Body& b) {
    Collider& c = *b.collider;
    b.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *b.object;
    o.setCollisionShape(b.shape.get());
    // Points at the Collider::Body, while a rigid body's user pointer is its Rigidbody; the user
    // index says which cast is right.
    o.setUserPointer(&b);
    o.setUserIndex(kColliderObject);
    o.setFriction(c.friction);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Static objects never need Bullet's per-step bounds update; syncStatic moves them.
    o.setActivationState(ISLAND_SLEEPING);
    b.position = c.transform().position();
    b.rotation = c.transform().rotation();
    o.setWorldTransform(colliderPose(c));
    touched(o);
    // A mask of 0 keeps triggers out of the broadphase pairs. Solid ones pair with dynamic bodies
    // only, never with each other.
    if (c.isTrigger)
        dynamics.addCollisionObject(&o, kGroupTrigger, 0);
    else
        dynamics.addCollisionObject(&o, kGroupStatic, kGroupDynamic);
    if (!c.isTrigger && c.letsMoversPass)
        letMoversPass(b);
    if (!c.isTrigger)
        wakeAround(o);
}

// With `report` true, exits are sent, neighbours woken and the remaining body rebuilt; teardown
// passes false and skips all three.
void PhysicsWorld::Impl::removeCollider(Collider& c, bool report) {
    if (!c.m_body)
        return;
    if (report)
        exitOverlapsOf(c);
    // Reports may have removed it already.
    if (!c.m_body)
        return;
    // Clearing `m_body` marks the collider as gone, while the local owner keeps the shape alive
    // until the end of the function, after the rigid body has stopped using it.
    std::unique_ptr<Collider::Body> b = std::move(c.m_body);
    std::erase(colliders, &c);
    if (b->object) {
        // Woken while the object is still in the world with its bounds.
        if (report && !c.isTrigger)
            wakeAround(*b->object);
        forgetPairs(b->object.get());
        dynamics.removeCollisionObject(b->object.get());
    }
    Rigidbody* rb = b->rigidbody;
    // Static colliders and triggers end here, and so do those whose Rigidbody was removed without
    // restoring them.
    if (!rb)
        return;
    Rigidbody::State& s = *rb->state();
    std::erase(s.colliders, &c);
    if (report) {
        rebuildBody(*rb);
        return;
    }
    // Teardown: transforms may point at freed parents, so only let go of the shape.
    if (s.body->getBroadphaseHandle())
        dynamics.removeRigidBody(s.body.get());
    // The empty shape belongs to the state, so it outlives the collider's shape freed on return.
    // The body stays out of the world until a rebuild adds it again.
    s.body->setCollisionShape(&s.empty);
    s.compound.reset();
}

// Needs a registered collider, since `m_body` is used unchecked.
void PhysicsWorld::Impl::rebuildCollider(Collider& c) {
    Collider::Body& b = *c.m_body;
    b.scale = absScale(c.transform().lossyScale());
    // Kept until return, because the Bullet object or the body's compound still points at the old
    // shape until it is replaced below.
    std::unique_ptr<btCollisionShape> old = std::move(b.shape);
    b.shape = scaledShape(c, b.scale);
    if (b.rigidbody) {
        rebuildBody(*b.rigidbody);
        return;
    }
    // Re-adding drops pair algorithms chosen for the old shape's type.
    btCollisionObject& o = *b.object;
    // Read before the removal, which takes the broadphase handle away.
    int group = o.getBroadphaseHandle()->m_collisionFilterGroup;
    int mask = o.getBroadphaseHandle()->m_collisionFilterMask;
    // Wakes the bodies around the old bounds here and around the new ones at the end, as a shape
    // that shrinks or grows can affect different neighbours.
    if (!c.isTrigger)
        wakeAround(o);
    dynamics.removeCollisionObject(&o);
    o.setCollisionShape(b.shape.get());
    o.setWorldTransform(colliderPose(c));
    touched(o);
    dynamics.addCollisionObject(&o, group, mask);
    if (!c.isTrigger)
        wakeAround(o);
}

} // namespace engine
