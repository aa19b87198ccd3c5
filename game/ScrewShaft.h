#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

// A screw's shaft holds planks only while the screw sits in its hole: a lifted screw lets go
// of them at once, as the player sees it leave, and a screw in flight pushes no plank on
// its way to another hole. Checked before every physics step.
class ScrewShaft final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<engine::Collider> shaft; // the solid cylinder through the planks' openings

    void FixedUpdate() override;
};
