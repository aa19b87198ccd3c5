// Exact trigger overlap: each trigger against the moving objects whose bounds meet it,
// answered again only for objects that moved since the last answer.

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

namespace engine {

namespace {

// Gathers the objects whose bounds touch a trigger's bounds.
struct NearbyCallback final : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o != self)
            found.push_back(o);
        return true;
    }
};

// Says whether two objects really overlap (Bullet also hands over near misses within the
// shapes' margins, which do not count).
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    bool overlap = false;
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (pt.getDistance() <= 0)
            overlap = true;
        return 0;
    }
};

} // namespace

void PhysicsWorld::Impl::exitOverlapsOf(Collider& c) {
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits;
    if (c.isTrigger)
        for (auto& o : std::exchange(c.body()->overlaps, {}))
            if (o)
                exits.emplace_back(c, o);
    for (auto* t : colliders)
        if (t->isTrigger && t != &c) {
            auto& list = t->body()->overlaps;
            if (std::erase_if(list, [&](auto& r) { return r.getOrNull() == &c; }))
                exits.emplace_back(*t, c);
        }
    for (auto& [t, o] : exits)
        if (t && o)
            deliverTrigger(*t, *o, true);
}

void PhysicsWorld::Impl::collectTriggerEvents(std::vector<ColliderPair>& stays,
                                              std::vector<ColliderPair>& exits) {
    // Triggers: a fresh narrowphase test against each nearby object that moved (cached
    // manifolds lag the geometry); objects at rest keep their last answer.
    std::vector<Collider*> triggers;
    for (auto* c : colliders)
        if (c->isTrigger && c->body()->object)
            triggers.push_back(c);
    // Bounds where the bodies are now: Bullet's own lag a step behind the integration.
    struct Placed {
        const btRigidBody* body;
        btVector3 lo, hi;
    };
    std::vector<Placed> placed;
    for (auto* rb : bodies) {
        const btRigidBody* body = rb->state()->body.get();
        if (!body->getBroadphaseHandle() || rb->state()->colliders.empty())
            continue;
        Placed p{body, {}, {}};
        body->getCollisionShape()->getAabb(body->getWorldTransform(), p.lo, p.hi);
        placed.push_back(p);
    }
    NearbyCallback nearby;
    std::vector<const btCollisionObject*> candidates;
    for (auto* t : triggers) {
        Collider::Body& b = *t->body();
        btCollisionObject& self = *b.object;
        const btBroadphaseProxy& box = *self.getBroadphaseHandle();
        candidates.clear();
        // Two static colliders report nothing to each other, as a trigger moving with a
        // body reports everything: overlaps that matter involve something that moves.
        if (bodyFor(t->gameObject())) {
            nearby.self = &self;
            nearby.found.clear();
            broadphase.aabbTest(box.m_aabbMin, box.m_aabbMax, nearby);
            for (auto* o : nearby.found)
                if (o->getUserIndex() == kColliderObject)
                    candidates.push_back(o);
        }
        // Bodies move every step: a bounds check against each is cheaper than a tree query.
        for (auto& p : placed)
            if (TestAabbAgainstAabb2(box.m_aabbMin, box.m_aabbMax, p.lo, p.hi))
                candidates.push_back(p.body);
        std::vector<Collider*> found;
        for (auto& e : b.tested)
            e.seen = false;
        for (const btCollisionObject* o : candidates) {
            Collider* c = colliderOf(o);
            if (!c || c->isTrigger || &c->gameObject() == &t->gameObject())
                continue;
            auto e = std::find_if(b.tested.begin(), b.tested.end(),
                                  [&](auto& x) { return x.other == o; });
            if (e == b.tested.end()) {
                b.tested.push_back({o, -1, false, false, {}});
                e = b.tested.end() - 1;
            }
            e->seen = true;
            if (e->when < b.moved || e->when < lastMoved(*o)) {
                ShapeOverlap quick =
                    shapesOverlap(*self.getCollisionShape(), self.getWorldTransform(),
                                  *o->getCollisionShape(), o->getWorldTransform(), &e->axes);
                if (quick == ShapeOverlap::Unknown) {
                    PenetrationCallback test;
                    dynamics.contactPairTest(&self, const_cast<btCollisionObject*>(o), test);
                    e->overlap = test.overlap;
                } else {
                    e->overlap = quick == ShapeOverlap::Yes;
                }
                e->when = moveClock;
            }
            if (e->overlap && std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
        }
        std::erase_if(b.tested, [](auto& x) { return !x.seen; });
        for (auto& old : b.overlaps)
            if (Collider* o = old.getOrNull();
                o && std::find(found.begin(), found.end(), o) == found.end())
                exits.emplace_back(*t, *o);
        b.overlaps.assign(found.begin(), found.end());
        for (auto* o : found)
            stays.emplace_back(*t, *o);
    }
}

} // namespace engine
