#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/State.h"

namespace engine {
class MeshCollider;
}
class Game_Manager;

// A hole of the board. Keeps its occupancy and moves itself between the layers "ForRay",
// "Ignore Raycast" and "out" so that the touch ray finds exactly the holes that can be tapped.
class Bolt final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<engine::GameObject> boltScrew; // screw in it or lifted from it
    engine::Ref<Game_Manager> gameManager;
    State TakenState = State::Empty;
    engine::Ref<engine::MeshCollider> meshcollider; // what the touch ray hits
    bool isLock = false;                            // refuses screws until the key arrives
    bool isClearSpace = true;                       // no plank over the sensing volume

    void OnEnable() override;

    /// Brings the layer in line with TakenState; a hole without a mesh collider only logs.
    void CheckStateFunc();
    /// Marks the hole Selected (its screw is lifted) and moves it to "out".
    void OutStateFunc();
};
