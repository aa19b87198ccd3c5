/*
 * Builds a promo controller on a root object and wires it to a child window holding the picture,
 * buttons and title. No frame is stepped here, so a caller can still change the returned
 * controller before it starts. The world owns all the objects, and the reference is valid only
 * while they live.
 */
#include "tests/services/support/PromoPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace servicetest {

CrossPromoController& makePromoPanel(engine::World& world, InHouse kind,
                                     const std::string& descriptorUrl, const std::string& name) {
    auto& root = world.createObject(name);
    auto& window = world.createObject("PromoWindow", &root);
    auto& c = root.add<CrossPromoController>();
    c.inHouse = kind;
    c.DescriptorUrl = descriptorUrl;
    c.LogOn = true;
    c.PromoWindow = window;
    c.PromoImage = world.createObject("Picture", &window).add<engine::Image>();
    c.PlayBtn = world.createObject("Play", &window).add<engine::Button>();
    c.OkBtn = world.createObject("Ok", &window).add<engine::Button>();
    c.AppName = world.createObject("Title", &window).add<engine::Text>();
    return c;
}

} // namespace servicetest
