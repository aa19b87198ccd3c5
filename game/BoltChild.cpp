#include "game/BoltChild.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/Bolt.h"

#include <algorithm>

namespace {
// The sensing volume compares against the literal itself rather than a Data table.
constexpr const char* kPlankTag = "WoodenPiece";
} // namespace

void BoltChild::OnEnable() {
    if (!parentBolt)
        if (auto* parent = gameObject().parentObject())
            parentBolt = parent->get<Bolt>();
    m_planks.clear();
}

void BoltChild::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject().compareTag(kPlankTag))
        return;
    if (std::find(m_planks.begin(), m_planks.end(), &other) == m_planks.end())
        m_planks.emplace_back(other);
    if (parentBolt->isClearSpace)
        parentBolt->isClearSpace = false;
}

void BoltChild::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag(kPlankTag))
        return;
    // A plank destroyed since it was counted has left too.
    std::erase_if(m_planks, [&](const auto& p) { return !p.alive() || p == &other; });
    if (m_planks.empty() && !parentBolt->isClearSpace)
        parentBolt->isClearSpace = true;
}
