// A play build holds no service double (TARVELO_DEV_SERVICES off; the browser build).

#include "app/DevServices.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace app {

void startDevServices(engine::World& world, engine::Config&) {
    world.log().warning("Dev services: not in this build; using the config's hosts");
}

bool hasDevServices() {
    return false;
}

} // namespace app
