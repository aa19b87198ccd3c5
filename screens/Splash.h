#pragma once

#include "engine/core/Component.h"

#include <string>

// The first scene's component: shows the splash for a while, then loads the next scene.
class Splash final : public engine::Component {
public:
    explicit Splash(engine::GameObject& owner);

    std::string SceneName; // scene loaded when the splash time is over
    float timeToLoad = 0;  // seconds of game time before the load

    void OnEnable() override;
    /// Loads SceneName in place of the splash; an unknown name is logged by the engine.
    void LoadScene();
};
