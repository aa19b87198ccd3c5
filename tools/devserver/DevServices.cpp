#include "tools/devserver/DevServices.h"

#include "engine/app/Config.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tools/devserver/DevServer.h"

namespace devserver {

namespace {

// Keeps the server running as long as the world: subsystems go with it.
class DevServicesHost final : public engine::Subsystem {
public:
    explicit DevServicesHost(std::unique_ptr<DevServer> s) : server(std::move(s)) {}
    std::unique_ptr<DevServer> server;
};

} // namespace

void startDevServices(engine::World& world, engine::Config& config) {
    auto& host = world.addSubsystem(std::make_unique<DevServicesHost>(startDevServer()));
    const nlohmann::json hosts = host.server->hostSettings();
    for (auto& [key, value] : hosts.items())
        config.set(key, value);
    world.log().info("Dev services: " + host.server->baseUrl());
}

} // namespace devserver
