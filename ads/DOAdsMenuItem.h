#pragma once

#include "engine/core/Component.h"

// Marks the developer control that opens the ad test panel; it has no behaviour.
class DOAdsMenuItem final : public engine::Component {
public:
    using Component::Component;
};
