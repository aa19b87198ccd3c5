/*
 * Awake() only switches objects on or off, and skips a missing child or reference.
 */
#include "game/Levelinfo.h"

#include "engine/core/Transform.h"

void Levelinfo::Awake() {
    if (Tutorial && transform().childCount() > 0)
        transform().child(0).gameObject().setActive(true);
    if (auto* fakes = fakeBoltPArent.getOrNull())
        fakes->setActive(false);
}
