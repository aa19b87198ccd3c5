#pragma once

// Bullet-side state of colliders and rigid bodies, shared by the physics sources only.

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

/// Tells the two kinds of Bullet objects apart through btCollisionObject::getUserIndex.
enum BodyKind : int { kColliderObject = 1, kRigidBodyObject = 2 };

// Broadphase groups: only dynamic bodies make pairs; triggers are found by contact tests
// and every kind is found by ray casts, which filter on layers themselves.
inline constexpr int kGroupDynamic = 1;
inline constexpr int kGroupStatic = 2;
inline constexpr int kGroupTrigger = 64;

/// A compound that owns its children (a plank's convex pieces).
class OwningCompound final : public btCompoundShape {
public:
    void addOwned(const btTransform& local, std::unique_ptr<btCollisionShape> shape) {
        addChildShape(local, shape.get());
        m_owned.push_back(std::move(shape));
    }

private:
    std::vector<std::unique_ptr<btCollisionShape>> m_owned;
};

/// Separating directions found for pieces of one pair of shapes, tried first next time:
/// from one step to the next they usually still separate.
struct AxisCache {
    std::vector<std::pair<const btCollisionShape*, btVector3>> axes;
    const btVector3* find(const btCollisionShape* piece) const {
        for (auto& [s, axis] : axes)
            if (s == piece)
                return &axis;
        return nullptr;
    }
    void put(const btCollisionShape* piece, const btVector3& axis);
    void drop(const btCollisionShape* piece);
};

struct Collider::Body {
    Collider* collider = nullptr;
    PhysicsWorld::Impl* impl = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    /// Own Bullet object while the collider is static or a trigger.
    std::unique_ptr<btCollisionObject> object;
    /// The rigid body the shape is part of, when dynamic.
    Rigidbody* rigidbody = nullptr;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale = Vec3::one();
    /// Colliders overlapping this trigger at the last step.
    std::vector<Ref<Collider>> overlaps;
    /// Last narrowphase answer for each object near this trigger, reused while neither
    /// side has moved since.
    struct Tested {
        const btCollisionObject* other;
        int64_t when;
        bool overlap;
        bool seen;
        AxisCache axes;
    };
    std::vector<Tested> tested;
    int64_t moved = 0;
    /// Bodies this static collider lets through (letsMoversPass) until their bounds part.
    std::vector<const btRigidBody*> passing;
};

struct Rigidbody::State {
    PhysicsWorld::Impl* impl = nullptr;
    std::unique_ptr<btRigidBody> body;
    /// Wraps the colliders' shapes when there are several, or one with an offset.
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<Collider*> colliders;
    /// Object frame to body frame (collider centre and centre of mass).
    btTransform offset = btTransform::getIdentity();
    Vec3 writtenPosition{};
    Quat writtenRotation{};
    // Last values handed to Bullet, so field edits are applied at the next step.
    float mass = 0, drag = 0, angularDrag = 0, sleepSpeed = 0;
    bool useGravity = true;
    Vec3 linearFactor{}, angularFactor{};
    Vec3 pendingVelocity{};
    int64_t moved = 0;
    /// Where the body last stood still from, and for how long (seconds; -1 asleep or not
    /// yet seen): a body that stays put there is let to sleep whatever its jitter.
    btTransform stillAt = btTransform::getIdentity();
    float stillFor = -1;
    bool stillLetSleep = false; ///< its sleeping thresholds raised for that
};

using ColliderPair = std::pair<Ref<Collider>, Ref<Collider>>;

struct ContactEnter {
    Ref<Collider> a, b;
    Vec3 point;
};

/// Sends OnTriggerStay or OnTriggerExit to the components of both objects.
void deliverTrigger(Collider& trigger, Collider& other, bool exit);
void deliverEnter(const ContactEnter& e);

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;

    struct PairState {
        bool touching = false;
        int apartSteps = 0;
        int64_t seen = 0;
    };
    std::map<std::pair<const btCollisionObject*, const btCollisionObject*>, PairState> pairs;
    int64_t stepIndex = 0;
    /// Ticks on every move of a Bullet object; stamps say when each last moved.
    int64_t moveClock = 0;
    void touched(const btCollisionObject& object);
    int64_t lastMoved(const btCollisionObject& object) const;

    // Registration (PhysicsColliders.cpp, PhysicsBodies.cpp).
    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool report);
    void rebuildCollider(Collider& c);
    void addRigidbody(Rigidbody& rb);
    void removeRigidbody(Rigidbody& rb, bool restoreStatic);
    void addStaticObject(Collider::Body& b);
    /// Puts a registered collider into the body it belongs to, or makes it static.
    void attach(Collider::Body& b);
    btTransform colliderPose(const Collider& c) const;
    void rebuildBody(Rigidbody& rb);
    void detachAll();

    // Keeping Bullet in line with the scene (PhysicsSync.cpp).
    void syncBeforeStep();
    void writeBack();
    void syncTriggers();
    bool syncStatic(Collider::Body& b, bool wake);
    /// Hands changed Rigidbody fields to Bullet (all of them when forced).
    void applyProperties(Rigidbody& rb, bool force = false);
    void wakeAround(const btCollisionObject& object);
    /// Applies each touching body's contact drag for the step just taken (PhysicsRest.cpp).
    void dampTouching(float dt);
    /// Lets bodies that have not moved visibly for a while sleep, jitter and all.
    void settleStill(float dt);
    /// Starts the body's stillness anew, with its own sleeping thresholds back.
    static void forgetStill(Rigidbody& rb);
    /// Lets the bodies moving across a collider that has just joined pass it (PhysicsPassing.cpp).
    void letMoversPass(Collider::Body& b);
    /// Ends each pass whose body has left the collider's bounds or is gone.
    void endPasses();

    // Reports (PhysicsContacts.cpp, PhysicsTriggers.cpp).
    void forgetPairs(const btCollisionObject* object);
    void collectEnters(std::vector<ContactEnter>& enters);
    void collectTriggerEvents(std::vector<ColliderPair>& stays, std::vector<ColliderPair>& exits);
    void reportStep();
    /// Reports exit, at once, for every overlap the collider takes part in.
    void exitOverlapsOf(Collider& c);

    /// The collider a Bullet object (and compound child index, or -1) stands for.
    static Collider* colliderOf(const btCollisionObject* object, int childIndex = -1);
};

enum class ShapeOverlap { No, Yes, Unknown };

/// Whether two placed shapes overlap; Unknown when a triangle mesh is involved.
ShapeOverlap shapesOverlap(const btCollisionShape& a, const btTransform& ta,
                           const btCollisionShape& b, const btTransform& tb,
                           AxisCache* cache = nullptr);

/// The nearest Rigidbody on this object or above it whose body is in a physics world.
Rigidbody* bodyFor(const GameObject& object);
btTransform objectPose(const GameObject& object);

} // namespace engine
