#include "game/ScrewShaft.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/Bolt.h"
#include "game/Game_Manager.h"
#include "game/Screw.h"

namespace {

// Flights ease out: this near its hole, a screw is in the last tenth of one.
constexpr float kSeated = 0.05f;

} // namespace

void ScrewShaft::FixedUpdate() {
    engine::Collider* c = shaft.getOrNull();
    const ::Screw* screw = gameObject().get<::Screw>();
    if (!c || !screw)
        return;
    const Bolt* home = screw->bolt.getOrNull();
    const Game_Manager* gm = Game_Manager::instance.getOrNull();
    const bool lifted = gm && gm->Screw.getOrNull() == &gameObject();
    const bool seated = home && !lifted &&
                        (transform().position() - home->transform().position()).length() < kSeated;
    if (c->enabled() != seated)
        c->setEnabled(seated);
}
