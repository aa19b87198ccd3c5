/*
 * Reacts to focus changes: leaving picks a random text and schedules it, returning initializes the
 * notification center again.
 */
#include "services/notifications/DOAppNotifications.h"

#include "ads/AddIds.h"
#include "engine/core/World.h"
#include "sdk/notifications/NotificationCenter.h"

void DOAppNotifications::OnApplicationFocus(bool focus) {
    auto& center = sdk::notifications::NotificationCenter::of(world());
    if (focus) {
        center.initialize(true);
        return;
    }
    int n = messeges ? int(messeges->Notifications.size()) : 0;
    if (n == 0)
        return;
    // The result indexes the vector directly, so this relies on range leaving out n.
    index = world().random().range(0, n);
    messege = messeges->Notifications[size_t(index)];
    center.schedule(AddIds::AppName, messege, kReminderDelaySeconds, "", "", "");
}
