#pragma once

#include "engine/core/Component.h"

// On a screen that must show no banner: hides both in-house banners while it is open.
class HideBanner final : public engine::Component {
public:
    using Component::Component;

    void OnEnable() override;
    /// Brings back the banner of the configured type.
    void OnDisable() override;
};
