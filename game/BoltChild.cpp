#include "game/BoltChild.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/Bolt.h"

namespace {
// The sensing volume compares against the literal itself rather than a Data table.
constexpr const char* kPlankTag = "WoodenPiece";
} // namespace

void BoltChild::OnEnable() {
    if (!parentBolt)
        if (auto* parent = gameObject().parentObject())
            parentBolt = parent->get<Bolt>();
}

void BoltChild::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject().compareTag(kPlankTag) && parentBolt->isClearSpace)
        parentBolt->isClearSpace = false;
}

void BoltChild::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag(kPlankTag) && !parentBolt->isClearSpace)
        parentBolt->isClearSpace = true;
}
