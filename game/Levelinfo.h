#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

class Bolt;
class Screw;

// Describes one level; sits on the level root, a child of the controller's LevelManager.
class Levelinfo final : public engine::Component {
public:
    using Component::Component;

    std::int32_t WoondenPieces = 0; // planks that must break to win
    std::vector<engine::Ref<Screw>> screws;
    engine::Ref<engine::GameObject> fakeBoltPArent; // parent of the drill's fake holes, or none
    std::vector<engine::Ref<Bolt>> Lockbolt;        // holes the key unlocks
    engine::Vec3 ScrewSize{};                       // scale of a seated screw
    bool Tutorial = false;                          // hint object is the root's first child
    float RewardTime = 0;                           // seconds of the level timer

    /// Shows the hint object of a tutorial level and hides the fake holes until the drill.
    void Awake() override;
};
