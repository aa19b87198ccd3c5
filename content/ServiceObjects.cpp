/*
 * Builds one persistent object carrying the analytics, region and notification components. The
 * reminders object is not made along with it: the notification controller receives a function, and
 * an object with its texts comes into being when that function is called.
 */
#include "content/ServiceObjects.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "services/analytics/DOAnalytics.h"
#include "services/analytics/GoogleAnalytics.h"
#include "services/analytics/GoogleAnalytics_Android.h"
#include "services/notifications/DOAppNotifications.h"
#include "services/notifications/NotificationController.h"
#include "services/region/GetRegion.h"

#include <memory>

namespace content {

namespace {

std::shared_ptr<const AppNotifications> reminderTexts() {
    auto texts = std::make_shared<AppNotifications>();
    // Filled through a mutable pointer and returned as a pointer to const, so whoever holds the
    // list can read it but not change it.
    texts->Notifications = {
        "Your planks are still hanging. Come back and drop them all!",
        "A new board is waiting for you. Ready for the next level?",
        "Coins are waiting in your win chest. Come and collect them!",
        "One more screw, one more plank. Can you clear the next board?",
    };
    return texts;
}

// Matches the controller's builder signature; a second call would create a second object with its
// own list.
engine::GameObject& buildNotifications(engine::World& world) {
    auto& g = world.createObject("Notifications");
    g.add<DOAppNotifications>().messeges = reminderTexts();
    return g;
}

} // namespace

engine::GameObject& buildServiceObjects(engine::World& world) {
    auto& g = world.createObject("Services");
    g.add<DOAnalytics>();
    // The ad facade reports through this sender, so it lives as long as the run.
    g.add<GoogleAnalytics>();
    g.add<GoogleAnalytics_Android>();
    g.add<GetRegion>();
    g.add<NotificationController>().notifications = buildNotifications;
    world.dontDestroyOnLoad(g);
    return g;
}

} // namespace content
