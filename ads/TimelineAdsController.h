#pragma once

#include "engine/core/Component.h"

// With banner type None, shows the smart banner while its screen is open.
class TimelineAdsController final : public engine::Component {
public:
    using Component::Component;

    void OnEnable() override;
    void OnDisable() override;
};
