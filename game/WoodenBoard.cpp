/*
 * Turns a plank's collisions into game progress. A floor hit adds one to the stored count of
 * broken planks and schedules the plank's removal. A key hit starts a chain: the key's child model
 * is detached and flown to the lock, and its arrival starts LockSystem(), which opens the level's
 * holes.
 */
#include "game/WoodenBoard.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "game/Bolt.h"
#include "game/Game_Manager.h"
#include "game/Levelinfo.h"

void WoodenBoard::OnEnable() {
    starpopup = gameObject().get<engine::AudioSource>();
    if (auto* source = starpopup.getOrNull()) {
        source->clip = audioClip;
        source->playOnAwake = false;
        source->volume = 0.5f;
    }
}

void WoodenBoard::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.getOrNull();
    if (!other)
        return;
    if (other->compareTag(data.Floor) && !broke)
        breakOnFloor();
    if (other->compareTag(data.Key))
        collectKey(*other);
}

void WoodenBoard::breakOnFloor() {
    // The plank exists for 2 s after breaking, so this flag keeps a second floor contact from
    // counting it twice.
    broke = true;
    log().info("Broke");
    engine::Collider* shape = haveConcaveCollider ? gameObject().get<engine::ConcaveCollider>()
                                                  : gameObject().get<engine::Collider>();
    if (shape)
        shape->setEnabled(false);
    engine::Store& store = engine::Store::of(world());
    store.setInt(data.BrokenObj, store.getInt(data.BrokenObj) + 1);
    if (auto* source = starpopup.getOrNull())
        source->play();
    // The delay gives the break sound time to play, as its source sits on this object.
    world().destroy(gameObject(), 2.f);
}

void WoodenBoard::collectKey(engine::GameObject& pickUp) {
    if (auto* box = pickUp.get<engine::BoxCollider>())
        box->setEnabled(false);
    if (pickUp.transform().childCount() > 0) {
        key = pickUp.transform().child(0).gameObject();
        // Detached before the pick-up is deactivated, so the model does not go inactive with its
        // parent.
        key->transform().setParent(nullptr, true);
    }
    pickUp.setActive(false);
    engine::GameObject* lock = world().find("___LOCK___");
    engine::GameObject* flying = key.getOrNull();
    if (!lock || !flying)
        return;
    engine::Ref<engine::GameObject> target(*lock);
    // The flight outlasts this call, so the callback holds Refs and looks the plank up again; a
    // plank destroyed meanwhile starts no coroutine.
    engine::Ref<WoodenBoard> self(*this);
    engine::tween::localRotate(*flying, {-15, 240, -60}, 1.f);
    engine::tween::move(*flying, lock->transform().position(), 1.2f).onComplete([self, target] {
        if (auto* plank = self.getOrNull())
            plank->startCoroutine(plank->LockSystem(target));
    });
}

engine::Routine WoodenBoard::LockSystem(engine::Ref<engine::GameObject> _x) {
    // Physics needs a body to make the lock fall; one is added only when it has none.
    if (!_x->get<engine::Rigidbody>())
        _x->add<engine::Rigidbody>();
    if (auto* k = key.getOrNull())
        world().destroy(*k);
    engine::GameObject* manager = world().find("*****GameManager*****");
    engine::Ref<Game_Manager> gm = manager ? manager->get<Game_Manager>() : nullptr;
    for (auto& hole : gm->levelinfo->Lockbolt)
        hole->isLock = false;
    co_await engine::WaitForSeconds{1};
    // Checked again because the lock may have been destroyed during the wait.
    if (auto* lock = _x.getOrNull())
        world().destroy(*lock);
}
