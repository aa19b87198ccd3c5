/*
 * Finds a hole's references on enabling and mirrors its occupancy in its object's layer; code that
 * changes TakenState calls CheckStateFunc afterwards.
 */
#include "game/Bolt.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/Game_Manager.h"

void Bolt::OnEnable() {
    if (!meshcollider)
        meshcollider = gameObject().get<engine::MeshCollider>();
    isClearSpace = true;
    if (!gameManager)
        if (auto* gm = world().find("*****GameManager*****"))
            gameManager = gm->get<Game_Manager>();
}

void Bolt::CheckStateFunc() {
    if (!meshcollider) {
        log().info("Mesh collider is equal to null");
        return;
    }
    // Selected counts as taken here too, so calling this for a hole whose screw is lifted moves it
    // off "out".
    if (TakenState != State::Empty) {
        gameObject().setLayer("Ignore Raycast");
    } else {
        gameObject().setLayer("ForRay");
        boltScrew = nullptr;
    }
}

void Bolt::OutStateFunc() {
    TakenState = State::Selected;
    gameObject().setLayer("out");
}
