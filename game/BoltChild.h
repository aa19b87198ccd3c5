#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

class Bolt;
namespace engine {
class Collider;
}

// The sensing volume of a hole (a small trigger child): tells its hole whether a plank lies
// over it.
class BoltChild final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<Bolt> parentBolt;
    std::string wood;

    void OnEnable() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // Every plank over the volume: the hole is clear only when none is left, so one plank
    // leaving does not open a hole that another still covers.
    std::vector<engine::Ref<engine::Collider>> m_planks;
};
