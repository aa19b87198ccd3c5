/*
 * Instantiates the template when one is set, then initializes the notification center whether or
 * not there was one.
 */
#include "services/notifications/NotificationController.h"

#include "engine/core/GameObject.h"
#include "sdk/notifications/NotificationCenter.h"

void NotificationController::Init() {
    if (notifications)
        world().instantiate(notifications, transform().position(), {}, &gameObject());
    sdk::notifications::NotificationCenter::of(world()).initialize(true);
}
