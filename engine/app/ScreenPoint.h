#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>

namespace engine {

class GameObject;
class World;

/// The reference-screen point a tap on `object` aims at, as the driver's scripts and the
/// page's tests find it: a widget's rectangle centre, else where the main camera sees its
/// position. None without an active camera or behind it, with the reason in `why`.
std::optional<Vec2> screenPointOf(World& world, GameObject& object, std::string& why);

} // namespace engine
