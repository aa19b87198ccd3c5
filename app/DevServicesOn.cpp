// A development build's --dev-services: the service double of tools/devserver.

#include "app/DevServices.h"
#include "tools/devserver/DevServices.h"

namespace app {

void startDevServices(engine::World& world, engine::Config& config) {
    devserver::startDevServices(world, config);
}

bool hasDevServices() {
    return true;
}

} // namespace app
