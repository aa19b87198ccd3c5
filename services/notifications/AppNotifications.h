#pragma once

#include <string>
#include <vector>

// Settings asset of the reminder texts; one is picked at random for each reminder.
struct AppNotifications {
    std::vector<std::string> Notifications;
};
