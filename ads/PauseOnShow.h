#pragma once

#include "engine/core/Component.h"

// Slows the game almost to a stop and pauses the sound while its panel is open.
class PauseOnShow final : public engine::Component {
public:
    using Component::Component;

    /// The time scale when the component was last enabled.
    float currentTimeScale = 1;

    void OnEnable() override;
    void OnDisable() override;
    /// true: remember the time scale, set it to 0.0001 and pause the sound; false: restore.
    void PauseApp(bool state);
};
