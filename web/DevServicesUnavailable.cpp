// The service double listens on a socket, which a page cannot: the browser build says so and
// runs with the hosts of its config.

#include "engine/app/Config.h"
#include "engine/core/World.h"
#include "tools/devserver/DevServices.h"

namespace devserver {

void startDevServices(engine::World& world, engine::Config&) {
    world.log().warning("Dev services: not available in the browser; using the config's hosts");
}

} // namespace devserver
