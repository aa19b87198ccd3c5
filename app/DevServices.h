#pragma once

namespace engine {
class Config;
class World;
} // namespace engine

namespace app {

/// --dev-services: in a development build, starts the service double for as long as the world
/// lives and points every web host of the config at it; in a play build (and in the browser,
/// where nothing may listen on a socket) logs one line and keeps the config's hosts.
void startDevServices(engine::World& world, engine::Config& config);
/// Whether this build holds the service double (the usage line offers --dev-services only then).
bool hasDevServices();

} // namespace app
