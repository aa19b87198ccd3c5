// Contact and trigger reports of a step, delivered to every component of both objects.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

namespace engine {

namespace {

// A pair starts touching at this distance and counts as apart only beyond kRelease for
// kApartSteps steps in a row, so resting and sliding contacts whose points come and go
// are reported once while a real bounce is reported again.
constexpr btScalar kTouch = 0.005f;
// Distances between the two limits change nothing but the age of a known pair: 0.01 keeps a
// contact going without ever starting one.
constexpr btScalar kRelease = 0.02f;
constexpr int kApartSteps = 3;

// The component list is copied into weak references first, since hooks can change it during the
// walk. A component destroyed or disabled by an earlier hook gets no call, and an exception is
// reported against its component without stopping the others.
template <class F> void deliver(GameObject& to, const char* hook, F&& call) {
    std::vector<Ref<Component>> targets;
    for (auto& c : to.components())
        targets.emplace_back(*c);
    for (auto& r : targets) {
        Component* c = r.getOrNull();
        if (!c || !c->isActiveAndEnabled())
            continue;
        try {
            call(*c);
        } catch (const std::exception& e) {
            to.world().reportException(*c, hook, e.what());
        } catch (...) {
            to.world().reportException(*c, hook, "unknown exception");
        }
    }
}

// Both objects hear about the overlap, the trigger's first. If that round destroys either
// collider, the second is dropped, as there is nothing valid left to pass.
void deliverTrigger(Collider& trigger, Collider& other, bool exit) {
    Ref<Collider> t(trigger), o(other);
    auto send = [exit](Collider& to, Collider& about) {
        if (exit)
            deliver(to.gameObject(), "OnTriggerExit",
                    [&](Component& c) { c.OnTriggerExit(about); });
        else
            deliver(to.gameObject(), "OnTriggerStay",
                    [&](Component& c) { c.OnTriggerStay(about); });
    };
    send(trigger, other);
    if (t && o)
        send(other, trigger);
}

// Gathers the objects whose bounds touch a trigger's bounds.
struct NearbyCallback final : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    std::vector<const btCollisionObject*> found;
    // Collects without judging: bounds that meet do not prove an overlap, so the caller still
    // tests the shapes. Returning true keeps the search going.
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
        // Exact touching counts as overlap: a distance of 0 or -0.01 sets the flag, 0.01 does not.
        // One such point is enough, and later points never clear it.
        if (pt.getDistance() <= 0)
            overlap = true;
        return 0;
    }
};

} // namespace

// Stamps the object with a fresh tick of the shared clock. Whatever moves or places a Bullet
// object has to call this, or reportStep goes on using the cached overlap answer for the old pose.
void PhysicsWorld::Impl::touched(const btCollisionObject& object) {
    if (object.getUserIndex() == kColliderObject) {
        auto& b = *static_cast<Collider::Body*>(object.getUserPointer());
        b.moved = ++moveClock;
    } else if (object.getUserIndex() == kRigidBodyObject)
        static_cast<Rigidbody*>(object.getUserPointer())->state()->moved = ++moveClock;
}

// An object of neither kind yields 0, which is still newer than the -1 given to untested cache
// entries.
int64_t PhysicsWorld::Impl::lastMoved(const btCollisionObject& object) const {
    if (object.getUserIndex() == kColliderObject)
        return static_cast<Collider::Body*>(object.getUserPointer())->moved;
    if (object.getUserIndex() == kRigidBodyObject)
        return static_cast<Rigidbody*>(object.getUserPointer())->state()->moved;
    return 0;
}

// The user index must be checked before the cast, because the user pointer leads to a
// Collider::Body for one kind and to a Rigidbody for the other.
Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* object, int) {
    if (!object)
        return nullptr;
    if (object->getUserIndex() == kColliderObject)
        return static_cast<Collider::Body*>(object->getUserPointer())->collider;
    if (object->getUserIndex() == kRigidBodyObject) {
        // Several colliders of one body share its Bullet object: the first stands for all.
        auto& cs = static_cast<Rigidbody*>(object->getUserPointer())->state()->colliders;
        return cs.empty() ? nullptr : cs.front();
    }
    return nullptr;
}

// Must run before a Bullet object is freed: the map holds bare addresses, and a new object at the
// same address would be taken for one already touching.
void PhysicsWorld::Impl::forgetPairs(const btCollisionObject* object) {
    std::erase_if(pairs,
                  [&](auto& p) { return p.first.first == object || p.first.second == object; });
}

// Handles both roles of the collider: as a trigger it gives up its own list, and as a visitor it
// is struck from the lists of other triggers. All lists are changed before any hook runs, so a
// nested call finds nothing left and no exit is sent twice.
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

// Works in three stages: contact enters from the manifolds, trigger overlaps from fresh shape
// tests, then delivery. No hook runs before the last stage, so the manifolds, the pair map and the
// collider lists stay put while they are being walked.
void PhysicsWorld::Impl::reportStep() {
    struct Enter {
        Ref<Collider> a, b;
        Vec3 point;
    };
    std::vector<Enter> enters;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0)
            continue;
        // The smallest distance wins, as penetration is negative. This one point decides whether
        // the pair touches and where the enter is placed.
        int deepest = 0;
        for (int k = 1; k < n; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
                deepest = k;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        btScalar d = pt.getDistance();
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        // Sorted by address, so that (A, B) and (B, A) share one entry in the map.
        if (b < a)
            std::swap(a, b);
        auto it = pairs.find({a, b});
        if (d <= kTouch) {
            if (it == pairs.end())
                it = pairs.emplace(std::pair{a, b}, PairState{}).first;
            it->second.seen = stepIndex;
            // Only the change to touching makes an enter; a contact that lasts refreshes its stamp
            // and nothing more. The point reported is midway between the two surfaces.
            if (!it->second.touching) {
                it->second.touching = true;
                Collider* ca = colliderOf(a);
                Collider* cb = colliderOf(b);
                if (ca && cb)
                    enters.push_back(
                        {*ca, *cb,
                         fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f)});
            }
        } else if (d <= kRelease && it != pairs.end()) {
            // Near but not touching: this holds off the ageing below for a known pair.
            it->second.seen = stepIndex;
        }
    }
    // Ages the pairs that no manifold refreshed. Last seen at step 20, a pair reaches counts 1, 2
    // and 3 at steps 21, 22 and 23 and is erased at the third; a refresh in between starts the
    // count again. Erasing forgets the touching flag, so the next contact is an enter.
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& st = it->second;
        if (st.seen == stepIndex)
            st.apartSteps = 0;
        else if (++st.apartSteps >= kApartSteps) {
            it = pairs.erase(it);
            continue;
        }
        ++it;
    }

    // Triggers: a fresh narrowphase test against each nearby object that moved (cached
    // manifolds lag the geometry); objects at rest keep their last answer.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> stays, exits;
    std::vector<Collider*> triggers;
    for (auto* c : colliders)
        if (c->isTrigger && c->body()->object)
            triggers.push_back(c);
    // Bounds where the bodies are now: Bullet's own lag a step behind the integration.
    struct Placed {
        const btRigidBody* body;
        btVector3 lo, hi;
    };
    // Computed once per step and shared by all triggers. Bodies outside the broadphase or without
    // colliders are left out.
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
            // Takes only objects owned by a single collider. Rigid bodies come from the placed
            // list below, so adding them here too would test them twice.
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
            // Triggers do not report each other, and a trigger ignores a collider on its own
            // GameObject. For a rigid body, this check sees just the first collider, which stands
            // for the whole body.
            if (!c || c->isTrigger || &c->gameObject() == &t->gameObject())
                continue;
            auto e = std::find_if(b.tested.begin(), b.tested.end(),
                                  [&](auto& x) { return x.other == o; });
            if (e == b.tested.end()) {
                // The time -1 is older than any stamp, which forces a first test. The iterator is
                // fetched again because push_back may move the vector.
                b.tested.push_back({o, -1, false, false, {}});
                e = b.tested.end() - 1;
            }
            e->seen = true;
            // An answer holds while neither side has a newer stamp. Tested at clock 40, with
            // stamps 38 and 40, it is reused; once either side is stamped 41, the shapes are
            // tested again.
            if (e->when < b.moved || e->when < lastMoved(*o)) {
                ShapeOverlap quick =
                    shapesOverlap(*self.getCollisionShape(), self.getWorldTransform(),
                                  *o->getCollisionShape(), o->getWorldTransform(), &e->axes);
                // The quick test gives no answer when a triangle mesh is involved, so Bullet's
                // slower contact test decides.
                if (quick == ShapeOverlap::Unknown) {
                    PenetrationCallback test;
                    dynamics.contactPairTest(&self, const_cast<btCollisionObject*>(o), test);
                    e->overlap = test.overlap;
                } else {
                    e->overlap = quick == ShapeOverlap::Yes;
                }
                // The current clock is at least as high as both stamps, so the answer stays valid
                // until one side moves again.
                e->when = moveClock;
            }
            if (e->overlap && std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
        }
        // Drops answers for objects that were not candidates this step, which also keeps their
        // bare pointers from piling up. An object that comes back is tested from scratch.
        std::erase_if(b.tested, [](auto& x) { return !x.seen; });
        // Compares the previous step with this one: if the list held A and B and now B and C are
        // found, A gets an exit while B and C get stays. A first overlap is thus reported as a
        // stay, and a collider destroyed meanwhile gets no exit.
        for (auto& old : b.overlaps)
            if (Collider* o = old.getOrNull();
                o && std::find(found.begin(), found.end(), o) == found.end())
                exits.emplace_back(*t, *o);
        // Stored before any delivery, because the stay loop below checks this list to notice
        // overlaps ended by a hook.
        b.overlaps.assign(found.begin(), found.end());
        for (auto* o : found)
            stays.emplace_back(*t, *o);
    }

    for (auto& e : enters) {
        Collider* a = e.a.getOrNull();
        Collider* b = e.b.getOrNull();
        if (a && b)
            deliver(a->gameObject(), "OnCollisionEnter", [&](Component& c) {
                c.OnCollisionEnter(Collision{b->gameObject(), *b, e.point});
            });
        // The hooks of the first side may have destroyed either collider, so neither pointer from
        // above can be reused.
        a = e.a.getOrNull();
        b = e.b.getOrNull();
        if (a && b)
            deliver(b->gameObject(), "OnCollisionEnter", [&](Component& c) {
                c.OnCollisionEnter(Collision{a->gameObject(), *a, e.point});
            });
    }
    for (auto& [t, o] : stays) {
        // Skip pairs whose overlap an earlier report ended (a collider turned off).
        Collider* tc = t.getOrNull();
        Collider* oc = o.getOrNull();
        if (!tc || !oc || !tc->body())
            continue;
        // If a hook unregistered a collider, exitOverlapsOf has already taken it off this list and
        // sent the exit; a stay after that would contradict it.
        auto& list = tc->body()->overlaps;
        if (std::find_if(list.begin(), list.end(), [&](auto& r) { return r.getOrNull() == oc; }) ==
            list.end())
            continue;
        deliverTrigger(*tc, *oc, false);
    }
    // Exits come last and need only living colliders, since these pairs have already left the
    // overlap lists.
    for (auto& [t, o] : exits)
        if (t && o)
            deliverTrigger(*t, *o, true);
}

} // namespace engine
