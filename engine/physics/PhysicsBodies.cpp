// Rigid bodies joining and leaving Bullet, and the compound of their colliders.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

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
    // The weight is the volume of the piece's bounding box in the body's frame, so a turned piece
    // weighs more than its true volume. Boxes of 1x1x1 at x = 0 and 2x1x1 at x = 3 add 0 and 6 to
    // the sum and 3 to the weight, which puts the centre at x = 2.
    shape.getAabb(at, lo, hi);
    btVector3 d = hi - lo;
    // The floor keeps a flat piece from weighing nothing, so the caller's division by the weight
    // stays defined.
    btScalar v = std::max(d.x() * d.y() * d.z(), btScalar(1e-9));
    sum += (lo + hi) * 0.5f * v;
    weight += v;
}

} // namespace

void PhysicsWorld::Impl::addRigidbody(Rigidbody& rb) {
    Rigidbody::State& s = *rb.state();
    if (s.body)
        return;
    s.impl = this;
    // Bullet treats a mass of 0 as static, so the floor of 0.001 keeps the body dynamic. It starts
    // on the empty shape until rebuildBody picks the real one.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-3f), nullptr, &s.empty);
    // Must exist before the loop below: bodyFor passes over a Rigidbody whose state holds no body.
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserPointer(&rb);
    s.body->setUserIndex(kRigidBodyObject);
    bodies.push_back(&rb);
    // Solid colliders on the object and its children join the body, unless a nearer
    // Rigidbody holds them.
    std::vector<Rigidbody*> losing;
    for (auto* c : colliders) {
        auto* b = c->body();
        if (c->isTrigger || b->shape->isConcave() || bodyFor(c->gameObject()) != &rb)
            continue;
        if (b->object) {
            // Pairs are keyed by the object's address, so they go before the object is freed.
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
    // Waits until the loop is over, so each former holder is rebuilt from its final list of
    // colliders.
    for (auto* other : losing)
        rebuildBody(*other);
    rebuildBody(rb);
    // Handed over once and then zeroed, so a later join does not apply it again.
    s.body->setLinearVelocity(toBt(s.pendingVelocity));
    s.pendingVelocity = {};
}

// With `restoreStatic` false (teardown) the colliders are only let go, ending with neither an
// object nor a body; otherwise each finds a new place through attach.
void PhysicsWorld::Impl::removeRigidbody(Rigidbody& rb, bool restoreStatic) {
    Rigidbody::State& s = *rb.state();
    if (!s.body)
        return;
    if (restoreStatic)
        wakeAround(*s.body);
    forgetPairs(s.body.get());
    // No handle means the body is already out of the world, as removeCollider leaves it at
    // teardown.
    if (s.body->getBroadphaseHandle())
        dynamics.removeRigidBody(s.body.get());
    auto orphans = std::exchange(s.colliders, {});
    // Freed before the orphans are attached again, so bodyFor skips this Rigidbody and finds one
    // further up.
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

// Takes the body out of the world, chooses its shape from the current collider list, places it at
// the object's pose and adds it again. Whoever changes `s.colliders` of a live body calls this
// afterwards.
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
    // Offsets shorter than 0.00001 count as none, so a centred single collider can pass the isZero
    // test below and go without a compound.
    if (com.length2() < 1e-10f)
        com.setZero();

    btCollisionShape* shape = &s.empty;
    // The body may still point at the freed compound until setCollisionShape, so nothing in
    // between may use its shape.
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
            // Bullet turns a body about its origin, so the children shift to put the centre of
            // mass there: with the centre at x = 2, pieces at 0 and 3 move to -2 and 1.
            local.setOrigin(local.getOrigin() - com);
            s.compound->addChildShape(local, s.colliders[i]->body()->shape.get());
        }
        shape = s.compound.get();
    }
    s.offset = btTransform(btQuaternion::getIdentity(), com);
    body.setCollisionShape(shape);
    if (!s.colliders.empty())
        body.setFriction(s.colliders.front()->friction);
    applyProperties(rb, true);
    body.setWorldTransform(objectPose(rb.gameObject()) * s.offset);
    body.setInterpolationWorldTransform(body.getWorldTransform());
    s.writtenPosition = rb.transform().position();
    s.writtenRotation = rb.transform().rotation();
    // Without colliders the mask is 0: the body still moves but makes no pairs.
    int mask = s.colliders.empty() ? 0 : kGroupDynamic | kGroupStatic;
    dynamics.addRigidBody(&body, kGroupDynamic, mask);
    body.activate(true);
    touched(body);
}

void PhysicsWorld::Impl::detachAll() {
    // Iterates over copies, because each removal erases from the list itself. Bodies go first, so
    // no collider still points at one when its turn comes.
    for (auto* rb : std::vector<Rigidbody*>(bodies))
        removeRigidbody(*rb, false);
    for (auto* c : std::vector<Collider*>(colliders))
        removeCollider(*c, false);
}

} // namespace engine
