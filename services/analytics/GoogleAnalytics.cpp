#include "services/analytics/GoogleAnalytics.h"

engine::Ref<GoogleAnalytics> GoogleAnalytics::Instance;

void GoogleAnalytics::Awake() {
    if (!Instance)
        Instance = *this;
}

void GoogleAnalytics::Start() {
    takeDeviceFacts();
}
