#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class Bolt;

// A screw (tagged "Nut"): knows its hole and claims it at its first frame.
class Screw final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<Bolt> bolt;         // the hole it belongs to
    engine::Ref<Bolt> previousbolt; // the hole before its last move
    engine::Vec3 mySize{};          // local scale when enabled

    void OnEnable() override;
    void Start() override;

    /// Marks its hole occupied by this screw; does nothing without a hole.
    void ChangeBoltState();
};
