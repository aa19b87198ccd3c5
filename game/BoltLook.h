#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class ShapeRenderer;
} // namespace engine
class Bolt;

// Keeps a locked hole's look true to its lock: told apart by colour and by a padlock mark
// while locked, and drawn as a free hole from the frame its lock opens.
class BoltLook final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<Bolt> bolt;
    engine::Ref<engine::ShapeRenderer> face; ///< the hole's own shape
    engine::Ref<engine::GameObject> padlock; ///< the mark, hidden once open
    engine::Color freeColour{};
    engine::Color lockedColour{};

    void Update() override;
};
