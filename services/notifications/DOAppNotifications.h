#pragma once

#include "engine/core/Component.h"
#include "services/notifications/AppNotifications.h"

#include <cstdint>
#include <memory>
#include <string>

// Schedules one reminder 3 hours ahead when the app loses focus and cancels every pending
// one when it comes back.
class DOAppNotifications final : public engine::Component {
public:
    using Component::Component;

    static constexpr double kReminderDelaySeconds = 3 * 60 * 60;

    std::shared_ptr<const AppNotifications> messeges;
    std::string messege;
    int32_t index = 0;

    void OnApplicationFocus(bool focus) override;
};
