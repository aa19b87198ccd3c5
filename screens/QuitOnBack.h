#pragma once

#include "engine/core/Component.h"

// At the main menu the back key leaves the game, once no panel on screen has taken it.
class QuitOnBack final : public engine::Component {
public:
    using Component::Component;

    void Update() override;
};
