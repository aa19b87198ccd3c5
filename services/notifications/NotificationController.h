#pragma once

#include "engine/core/Component.h"
#include "engine/core/World.h"

// Sets the notification package up at start: builds the notifications object from its
// template under its own object and cancels what an earlier run left pending.
class NotificationController final : public engine::Component {
public:
    using Component::Component;

    engine::Prefab notifications;
    float DelayInRequest = 4;

    void Start() override { Init(); }
    void Init();
};
