// Registration of colliders and rigid bodies with Bullet.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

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

// Volume-weighted centre of the convex pieces of a shape, in the shape's frame.
void accumulateCentre(const btCollisionShape& shape, const btTransform& at, btVector3& sum,
                      btScalar& weight) {
    if (shape.isCompound()) {
        auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            accumulateCentre(*compound.getChildShape(i), at * compound.getChildTransform(i), sum,
                             weight);
        return;
    }
    btVector3 lo, hi;
    shape.getAabb(at, lo, hi);
    btVector3 d = hi - lo;
    btScalar v = std::max(d.x() * d.y() * d.z(), btScalar(1e-9));
    sum += (lo + hi) * 0.5f * v;
    weight += v;
}

} // namespace

Rigidbody* bodyFor(const GameObject& object) {
    for (const GameObject* g = &object; g; g = g->parentObject())
        for (auto* rb : g->getAll<Rigidbody>())
            if (rb->state()->body)
                return rb;
    return nullptr;
}

btTransform objectPose(const GameObject& object) {
    const Transform& t = object.transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

btTransform PhysicsWorld::Impl::colliderPose(const Collider& c) const {
    const Transform& t = c.gameObject().transform();
    Vec3 offset = scaleMul(c.center, t.lossyScale());
    return objectPose(c.gameObject()) * btTransform(btQuaternion::getIdentity(), toBt(offset));
}

void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (c.m_body)
        return;
    c.m_body = std::make_unique<Collider::Body>();
    Collider::Body& b = *c.m_body;
    b.collider = &c;
    b.impl = this;
    b.scale = absScale(c.transform().lossyScale());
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
    rb->state()->colliders.push_back(&c);
    rebuildBody(*rb);
}

void PhysicsWorld::Impl::addStaticObject(Collider::Body& b) {
    Collider& c = *b.collider;
    b.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *b.object;
    o.setCollisionShape(b.shape.get());
    o.setUserPointer(&b);
    o.setUserIndex(kColliderObject);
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
    if (c.isTrigger)
        dynamics.addCollisionObject(&o, kGroupTrigger, 0);
    else
        dynamics.addCollisionObject(&o, kGroupStatic, kGroupDynamic);
    if (!c.isTrigger)
        wakeAround(o);
}

void PhysicsWorld::Impl::removeCollider(Collider& c, bool report) {
    if (!c.m_body)
        return;
    if (report)
        exitOverlapsOf(c);
    // Reports may have removed it already.
    if (!c.m_body)
        return;
    std::unique_ptr<Collider::Body> b = std::move(c.m_body);
    std::erase(colliders, &c);
    if (b->object) {
        if (report && !c.isTrigger)
            wakeAround(*b->object);
        forgetPairs(b->object.get());
        dynamics.removeCollisionObject(b->object.get());
    }
    Rigidbody* rb = b->rigidbody;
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
    s.body->setCollisionShape(&s.empty);
    s.compound.reset();
}

void PhysicsWorld::Impl::rebuildCollider(Collider& c) {
    Collider::Body& b = *c.m_body;
    b.scale = absScale(c.transform().lossyScale());
    std::unique_ptr<btCollisionShape> old = std::move(b.shape);
    b.shape = scaledShape(c, b.scale);
    if (b.rigidbody) {
        rebuildBody(*b.rigidbody);
        return;
    }
    // Re-adding drops pair algorithms chosen for the old shape's type.
    btCollisionObject& o = *b.object;
    int group = o.getBroadphaseHandle()->m_collisionFilterGroup;
    int mask = o.getBroadphaseHandle()->m_collisionFilterMask;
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

void PhysicsWorld::Impl::addRigidbody(Rigidbody& rb) {
    Rigidbody::State& s = *rb.state();
    if (s.body)
        return;
    s.impl = this;
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-3f), nullptr, &s.empty);
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserPointer(&rb);
    s.body->setUserIndex(kRigidBodyObject);
    // Bullet's defaults freeze a slow pendulum at the top of its swing.
    s.body->setSleepingThresholds(0.02f, 0.02f);
    bodies.push_back(&rb);
    // Solid colliders on the object and its children join the body, unless a nearer
    // Rigidbody holds them.
    std::vector<Rigidbody*> losing;
    for (auto* c : colliders) {
        auto* b = c->body();
        if (c->isTrigger || b->shape->isConcave() || bodyFor(c->gameObject()) != &rb)
            continue;
        if (b->object) {
            forgetPairs(b->object.get());
            dynamics.removeCollisionObject(b->object.get());
            b->object.reset();
        } else if (b->rigidbody) {
            std::erase(b->rigidbody->state()->colliders, c);
            losing.push_back(b->rigidbody);
        }
        b->rigidbody = &rb;
        s.colliders.push_back(c);
    }
    for (auto* other : losing)
        rebuildBody(*other);
    rebuildBody(rb);
    s.body->setLinearVelocity(toBt(s.pendingVelocity));
    s.pendingVelocity = {};
}

void PhysicsWorld::Impl::removeRigidbody(Rigidbody& rb, bool restoreStatic) {
    Rigidbody::State& s = *rb.state();
    if (!s.body)
        return;
    if (restoreStatic)
        wakeAround(*s.body);
    forgetPairs(s.body.get());
    if (s.body->getBroadphaseHandle())
        dynamics.removeRigidBody(s.body.get());
    auto orphans = std::exchange(s.colliders, {});
    s.body.reset();
    s.compound.reset();
    s.impl = nullptr;
    std::erase(bodies, &rb);
    // Back to static, or to the body of a Rigidbody further up.
    for (auto* c : orphans) {
        Collider::Body& b = *c->body();
        b.rigidbody = nullptr;
        if (restoreStatic)
            attach(b);
    }
}

void PhysicsWorld::Impl::rebuildBody(Rigidbody& rb) {
    Rigidbody::State& s = *rb.state();
    btRigidBody& body = *s.body;
    if (body.getBroadphaseHandle())
        dynamics.removeRigidBody(&body);

    // Each collider's frame within the object, then the centre of mass of them all.
    const btTransform toObject = objectPose(rb.gameObject()).inverse();
    btVector3 sum(0, 0, 0);
    btScalar weight = 0;
    std::vector<btTransform> frames;
    for (auto* c : s.colliders) {
        frames.push_back(toObject * colliderPose(*c));
        accumulateCentre(*c->body()->shape, frames.back(), sum, weight);
    }
    btVector3 com = weight > 0 ? sum / weight : btVector3(0, 0, 0);
    if (com.length2() < 1e-10f)
        com.setZero();

    btCollisionShape* shape = &s.empty;
    s.compound.reset();
    auto identity = [](const btTransform& t) {
        return t.getOrigin().length2() < 1e-12f &&
               std::fabs(std::fabs(t.getRotation().w()) - 1) < 1e-7f;
    };
    if (s.colliders.size() == 1 && identity(frames[0]) && com.isZero()) {
        shape = s.colliders[0]->body()->shape.get();
    } else if (!s.colliders.empty()) {
        s.compound = std::make_unique<btCompoundShape>();
        for (size_t i = 0; i < s.colliders.size(); ++i) {
            btTransform local = frames[i];
            local.setOrigin(local.getOrigin() - com);
            s.compound->addChildShape(local, s.colliders[i]->body()->shape.get());
        }
        shape = s.compound.get();
    }
    s.offset = btTransform(btQuaternion::getIdentity(), com);
    body.setCollisionShape(shape);
    applyProperties(rb, true);
    body.setWorldTransform(objectPose(rb.gameObject()) * s.offset);
    body.setInterpolationWorldTransform(body.getWorldTransform());
    s.writtenPosition = rb.transform().position();
    s.writtenRotation = rb.transform().rotation();
    int mask = s.colliders.empty() ? 0 : kGroupDynamic | kGroupStatic;
    dynamics.addRigidBody(&body, kGroupDynamic, mask);
    body.activate(true);
    touched(body);
}

void PhysicsWorld::Impl::detachAll() {
    for (auto* rb : std::vector<Rigidbody*>(bodies))
        removeRigidbody(*rb, false);
    for (auto* c : std::vector<Collider*>(colliders))
        removeCollider(*c, false);
}

} // namespace engine
