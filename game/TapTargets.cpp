/*
 * Gathers the board points a near-miss tap may go to, worked out afresh from the scene on each
 * call. Screws go in first, then holes that pass the occupancy and cover test, then active fake
 * holes. Each entry pairs the object to act on with the world point it is aimed at.
 */
#include "game/TapTargets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/Bolt.h"
#include "game/Game_Manager.h"
#include "game/Levelinfo.h"
#include "game/Screw.h"

namespace {

// The cap a screw is seen by, wherever it flies or rises.
const engine::GameObject* headOf(const engine::GameObject& g) {
    if (g.name == "Head")
        return &g;
    // Depth-first, so the first match in child order wins; with none, the caller falls back to the
    // screw's own position.
    for (auto* child : g.transform().children())
        if (const engine::GameObject* head = headOf(child->gameObject()))
            return head;
    return nullptr;
}

bool aimable(const Bolt& h, const engine::GameObject* lifted, bool coveredToo) {
    if (!h.isClearSpace && !coveredToo)
        return false; // under a plank: the player sees the plank there
    // isLock plays no part: a locked empty hole stays a target, so tapping it with a screw lifted
    // can bring up tapHole's warning panel.
    return h.TakenState == State::Empty ||
           (h.TakenState == State::Selected && lifted && h.boltScrew == lifted);
}

} // namespace

std::vector<TapTarget> tapTargets(const Game_Manager& gm, bool coveredToo) {
    std::vector<TapTarget> out;
    const engine::GameObject* lifted = gm.Screw.getOrNull();
    if (const Levelinfo* info = gm.levelinfo.getOrNull())
        for (const auto& ref : info->screws)
            if (const Screw* s = ref.getOrNull(); s && s->gameObject().activeInHierarchy()) {
                const engine::GameObject* head = headOf(s->gameObject());
                // Hands out the screw rather than its head, since Game_Manager::Update checks the
                // tag and Screw component on the object it receives.
                out.push_back(
                    {&s->gameObject(), (head ? head : &s->gameObject())->transform().position()});
            }
    for (Bolt* h : gm.world().findObjectsOfType<Bolt>())
        if (aimable(*h, lifted, coveredToo))
            out.push_back({&h->gameObject(), h->transform().position()});
    for (engine::GameObject* fake : gm.world().findAllWithTag(gm.data.FakeBolt))
        if (fake->activeInHierarchy())
            out.push_back({fake, fake->transform().position()});
    return out;
}
