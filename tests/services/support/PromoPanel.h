#pragma once

#include "services/crosspromo/CrossPromoController.h"

#include <string>

namespace engine {
class World;
}

namespace servicetest {

/// A controller with a promo window holding a picture, two buttons and a title, as the
/// scenes build one. Its catalogue load starts at the next frame.
CrossPromoController& makePromoPanel(engine::World& world, InHouse kind,
                                     const std::string& descriptorUrl,
                                     const std::string& name = "Promo");

} // namespace servicetest
