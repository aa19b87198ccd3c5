#pragma once

#include "engine/core/Component.h"

// On a screen that carries the native ad: shows it while the screen is open and starts
// the watch for its reappearance when the screen closes.
class NativeAdsController final : public engine::Component {
public:
    using Component::Component;

    void OnEnable() override;
    void OnDisable() override;
};
