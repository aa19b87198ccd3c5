/*
 * Walks a level's object tree depth first and lists, by tag or name, the pieces the camera has to
 * fit, each as a centre and half extents.
 */
#include "content/BoardPieces.h"

#include "content/level/BoardGeometry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

#include <algorithm>

namespace content {

namespace {

void collect(engine::GameObject& g, std::vector<NamedPiece>& out) {
    const engine::Vec3 at = g.transform().position();
    if (g.compareTag("Bolt") || g.compareTag("fakebolt")) {
        out.push_back({g.name, {at, {board::kHoleRadius, board::kHoleRadius}}});
    } else if (g.name == "Head") { // a screw's cap, under its "Shaft"
        const engine::Vec3 s = g.transform().lossyScale();
        // The cap gets a square box sized by its largest world scale: at scales 1.2, 1 and 1 the
        // half extent is 1.2 times kHeadRadius.
        const float r = board::kHeadRadius * std::max({s.x, s.y, s.z});
        // The id is read two levels up, from the parent of the "Shaft"; without that ancestor the
        // cap's own name is used.
        engine::GameObject* screw = g.parentObject() ? g.parentObject()->parentObject() : nullptr;
        out.push_back({screw ? screw->name : g.name, {at, {r, r}}});
    } else if (g.compareTag("Key")) {
        // A key without a box collider is left out of the list.
        if (auto* box = g.get<engine::BoxCollider>())
            out.push_back({"key", {at, {box->size.x / 2, box->size.y / 2}}});
    } else if (g.name == "___LOCK___") {
        out.push_back({"lock",
                       {at + engine::Vec3{0, board::kLockBoxLift, 0},
                        {board::kLockBoxHalfWidth, board::kLockBoxHalfHeight}}});
    }
    for (auto* child : g.transform().children())
        collect(child->gameObject(), out);
}

} // namespace

std::vector<NamedPiece> boardPieces(engine::GameObject& level) {
    std::vector<NamedPiece> pieces;
    collect(level, pieces);
    return pieces;
}

} // namespace content
