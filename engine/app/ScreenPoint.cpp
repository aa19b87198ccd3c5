/*
 * Finds where a tap should land: a widget answers from its own screen rectangle and needs no
 * camera, anything else is projected through the main camera.
 */
#include "engine/app/ScreenPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widget.h"

namespace engine {

std::optional<Vec2> screenPointOf(World& world, GameObject& object, std::string& why) {
    if (auto* w = object.get<Widget>())
        return w->screenRect().center();
    Camera* camera = Camera::main(world);
    if (!camera) {
        why = "no active camera to place \"" + object.name + "\" on the screen";
        return std::nullopt;
    }
    const Vec3 p = camera->worldToScreenPoint(object.transform().position());
    // The projected z is the depth: at zero or below, x and y name no visible point.
    if (p.z <= 0) {
        why = "\"" + object.name + "\" is behind the camera";
        return std::nullopt;
    }
    return Vec2{p.x, p.y};
}

} // namespace engine
