// Contact reports of a step, and the delivery of every report to the components of both
// objects.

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
// The gap between the two limits is a dead zone: at 0.01 a known pair stays alive, but an unknown
// one is not started.
constexpr btScalar kRelease = 0.02f;
constexpr int kApartSteps = 3;

// Works from a snapshot of weak references, because a hook may add, remove or destroy components
// of the object being walked. Liveness and the enabled state are checked just before each call, so
// a component switched off by an earlier hook is skipped.
template <class F> void deliver(GameObject& to, const char* hook, F&& call) {
    std::vector<Ref<Component>> targets;
    for (auto& c : to.components())
        targets.emplace_back(*c);
    for (auto& r : targets) {
        Component* c = r.getOrNull();
        if (!c || !c->isActiveAndEnabled())
            continue;
        // Catching per component lets the remaining ones still get their call after one throws.
        try {
            call(*c);
        } catch (const std::exception& e) {
            to.world().reportException(*c, hook, e.what());
        } catch (...) {
            to.world().reportException(*c, hook, "unknown exception");
        }
    }
}

} // namespace

// Tells the trigger's object first, then the other's. The first round may destroy either collider,
// so the weak references are tested before the second.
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

// Each side receives a Collision describing the opposite collider, with the same point. Both
// references are resolved again between the two rounds, since the hooks of the first may have
// destroyed a collider.
void deliverEnter(const ContactEnter& e) {
    Collider* a = e.a.getOrNull();
    Collider* b = e.b.getOrNull();
    if (a && b)
        deliver(a->gameObject(), "OnCollisionEnter", [&](Component& c) {
            c.OnCollisionEnter(Collision{b->gameObject(), *b, e.point});
        });
    a = e.a.getOrNull();
    b = e.b.getOrNull();
    if (a && b)
        deliver(b->gameObject(), "OnCollisionEnter", [&](Component& c) {
            c.OnCollisionEnter(Collision{a->gameObject(), *a, e.point});
        });
}

// Returns null for a missing object, an unknown user index or a body whose collider list is empty,
// so callers must check.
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

void PhysicsWorld::Impl::forgetPairs(const btCollisionObject* object) {
    std::erase_if(pairs,
                  [&](auto& p) { return p.first.first == object || p.first.second == object; });
}

// Runs in two passes: the manifolds start or refresh pairs, then pairs not refreshed this step
// grow older. An enter is recorded only when a pair goes from not touching to touching.
void PhysicsWorld::Impl::collectEnters(std::vector<ContactEnter>& enters) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0)
            continue;
        // Distances are negative when penetrating, so the smallest is the deepest; among -0.02,
        // 0.001 and 0.01 the first point is chosen.
        int deepest = 0;
        for (int k = 1; k < n; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
                deepest = k;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        btScalar d = pt.getDistance();
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        // Ordering by address gives a pair one key, whichever way round Bullet lists its bodies.
        if (b < a)
            std::swap(a, b);
        auto it = pairs.find({a, b});
        if (d <= kTouch) {
            if (it == pairs.end())
                it = pairs.emplace(std::pair{a, b}, PairState{}).first;
            it->second.seen = stepIndex;
            if (!it->second.touching) {
                // Set even if no collider is found below, so the pair is not looked up again while
                // it lasts.
                it->second.touching = true;
                Collider* ca = colliderOf(a);
                Collider* cb = colliderOf(b);
                if (ca && cb)
                    enters.push_back(
                        {*ca, *cb,
                         fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f)});
            }
        } else if (d <= kRelease && it != pairs.end()) {
            it->second.seen = stepIndex;
        }
    }
    // A pair last seen at step 10 counts 1 and 2 at steps 11 and 12 and is erased at 13, so a
    // touch at 14 is a new enter. Being seen at 12 instead would reset the count to 0.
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
}

// Everything is collected before the first hook runs, because hooks may remove colliders and so
// change the manifolds, the pairs and the overlap lists. Delivery order is enters, stays, exits.
void PhysicsWorld::Impl::reportStep() {
    std::vector<ContactEnter> enters;
    collectEnters(enters);
    std::vector<ColliderPair> stays, exits;
    collectTriggerEvents(stays, exits);
    for (auto& e : enters)
        deliverEnter(e);
    for (auto& [t, o] : stays) {
        // Skip pairs whose overlap an earlier report ended (a collider turned off).
        Collider* tc = t.getOrNull();
        Collider* oc = o.getOrNull();
        if (!tc || !oc || !tc->body())
            continue;
        auto& list = tc->body()->overlaps;
        if (std::find_if(list.begin(), list.end(), [&](auto& r) { return r.getOrNull() == oc; }) ==
            list.end())
            continue;
        deliverTrigger(*tc, *oc, false);
    }
    // An earlier hook may have destroyed either collider, so both are tested right before
    // delivery.
    for (auto& [t, o] : exits)
        if (t && o)
            deliverTrigger(*t, *o, true);
}

} // namespace engine
