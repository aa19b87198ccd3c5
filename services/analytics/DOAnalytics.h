#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace sdk::analytics {
struct TokenReceivedEventArgs;
struct MessageReceivedEventArgs;
} // namespace sdk::analytics

// Event analytics: turns short texts into valid event names and logs them with the
// analytics SDK; at its first frame it brings up the SDK family and cloud messaging.
class DOAnalytics final : public engine::Component {
public:
    using Component::Component;

    /// The first live DOAnalytics, or empty.
    static engine::Ref<DOAnalytics> Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Cloud-messaging handlers: log only.
    void OnTokenReceived(const sdk::analytics::TokenReceivedEventArgs& e);
    void OnMessageReceived(const sdk::analytics::MessageReceivedEventArgs& e);

    /// Logs the event named Filter(text) and writes that name to the log.
    void LogScreen(const std::string& text);
    /// Strips leading ".", digits and spaces, turns spaces into "_", then every run of
    /// characters outside [a-zA-Z0-9_] into a single "_".
    static std::string Filter(const std::string& str);

private:
    std::vector<int> m_subscriptions;
};
