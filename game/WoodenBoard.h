#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/Data.h"

#include <memory>

namespace engine {
struct AudioClip;
class AudioSource;
} // namespace engine

// A plank (tagged "WoodenPiece"). Physics alone decides when it falls; this component reacts
// to what it touches: the floor breaks and counts it, the key pick-up sends the key to the
// level's lock.
class WoodenBoard final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<engine::AudioSource> starpopup; // plays the break sound
    Data data;
    engine::Ref<engine::GameObject> key; // the key model this plank collected
    bool broke = false;
    bool haveConcaveCollider = false;
    std::shared_ptr<engine::AudioClip> audioClip;

    void OnEnable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Drops the lock, removes the key and unlocks the level's locked holes; the lock goes
    /// 1 s later.
    engine::Routine LockSystem(engine::Ref<engine::GameObject> _x);

private:
    void breakOnFloor();
    void collectKey(engine::GameObject& pickUp);
};
