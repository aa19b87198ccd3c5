#include "game/BoltLook.h"

#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "game/Bolt.h"

void BoltLook::Update() {
    const bool locked = bolt && bolt->isLock;
    if (auto* f = face.getOrNull())
        f->color = locked ? lockedColour : freeColour;
    if (auto* mark = padlock.getOrNull())
        mark->setActive(locked);
    // A lock never closes again: nothing left to follow.
    if (!locked)
        setEnabled(false);
}
