/*
 * Connects a component to the analytics SDK. Start asks for a dependency check; once that reports
 * Available, the callback brings up the default instance and subscribes the two messaging
 * handlers, whose ids stay in m_subscriptions until OnDestroy returns them. LogScreen does not
 * wait for any of this: it cleans its text with Filter and passes the result on as an event name.
 */
#include "services/analytics/DOAnalytics.h"

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsSdk.h"

using sdk::analytics::AnalyticsSdk;
using sdk::analytics::DependencyStatus;

engine::Ref<DOAnalytics> DOAnalytics::Instance;

void DOAnalytics::Awake() {
    // The first component to wake keeps the slot; later ones still work but are not reachable
    // through Instance.
    if (!Instance)
        Instance = *this;
}

void DOAnalytics::Start() {
    AnalyticsSdk& sdk = AnalyticsSdk::of(world());
    engine::Ref<DOAnalytics> self(*this);
    // The callback may run after this component is gone, so it holds a Ref and checks it. The SDK
    // is captured by plain reference and must outlive the pending check.
    sdk.checkAndFixDependenciesAsync([self, &sdk](DependencyStatus status) {
        DOAnalytics* me = self.getOrNull();
        if (!me)
            return;
        if (status != DependencyStatus::Available) {
            me->log().error(std::string("Could not resolve all analytics SDK dependencies: ") +
                            sdk::analytics::statusName(status));
            return;
        }
        sdk.defaultInstance();
        me->m_subscriptions.push_back(sdk.subscribeTokenReceived([self](const auto& e) {
            if (auto* d = self.getOrNull())
                d->OnTokenReceived(e);
        }));
        me->m_subscriptions.push_back(sdk.subscribeMessageReceived([self](const auto& e) {
            if (auto* d = self.getOrNull())
                d->OnMessageReceived(e);
        }));
    });
    sdk.setLogLevel(sdk::analytics::LogLevel::Debug);
}

void DOAnalytics::OnDestroy() {
    // The lookup may give null; without an SDK there is nothing to unsubscribe from and just the
    // ids are dropped.
    if (auto* sdk = world().subsystem<AnalyticsSdk>())
        for (int id : m_subscriptions)
            sdk->unsubscribe(id);
    m_subscriptions.clear();
}

void DOAnalytics::OnTokenReceived(const sdk::analytics::TokenReceivedEventArgs&) {
    // The token is a credential of this device: it never goes to the log.
    log().info("Received Registration Token");
}

void DOAnalytics::OnMessageReceived(const sdk::analytics::MessageReceivedEventArgs& e) {
    log().info("Received a new message from: " + e.Message.From);
}

void DOAnalytics::LogScreen(const std::string& text) {
    std::string name = Filter(text);
    AnalyticsSdk::of(world()).logEvent(name);
    log().info(name);
}

// For example, "1. Main Menu!!" loses "1. " and becomes "Main_Menu_". Digits are dropped at the
// front but kept further on, and text made up of nothing but dots, spaces and digits gives an
// empty name.
std::string DOAnalytics::Filter(const std::string& str) {
    size_t start = 0;
    while (start < str.size() &&
           (str[start] == '.' || str[start] == ' ' || (str[start] >= '0' && str[start] <= '9')))
        ++start;
    std::string out;
    bool inRun = false;
    for (size_t i = start; i < str.size(); ++i) {
        // A space is replaced before the test and so counts as allowed: two spaces give two
        // underscores, while "!!" gives one.
        char c = str[i] == ' ' ? '_' : str[i];
        bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (allowed) {
            out += c;
            inRun = false;
        } else if (!inRun) {
            out += '_';
            inRun = true;
        }
    }
    return out;
}
