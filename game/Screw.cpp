/*
 * A screw writes itself into its hole, so occupancy and back reference are set before
 * CheckStateFunc() runs.
 */
#include "game/Screw.h"

#include "engine/core/GameObject.h"
#include "game/Bolt.h"

void Screw::OnEnable() {
    mySize = transform().localScale();
}

void Screw::Start() {
    ChangeBoltState();
}

void Screw::ChangeBoltState() {
    Bolt* hole = bolt.getOrNull();
    if (!hole)
        return;
    hole->TakenState = State::SpaceOccupied;
    hole->boltScrew = gameObject();
    hole->CheckStateFunc();
}
