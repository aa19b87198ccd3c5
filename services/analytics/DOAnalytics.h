#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

// Event analytics: turns short texts into valid event names and logs them with the
// analytics SDK; at its first frame it brings up the SDK family and cloud messaging.
class DOAnalytics final : public engine::Component {
public:
    using Component::Component;

    /// The first live DOAnalytics, or empty.
    static engine::Ref<DOAnalytics> Instance;

    void Awake() override;
    void Start() override;

    /// Logs the event named Filter(text) and writes that name to the log.
    void LogScreen(const std::string& text);
    /// Strips leading ".", digits and spaces, turns spaces into "_", then every run of
    /// characters outside [a-zA-Z0-9_] into a single "_".
    static std::string Filter(const std::string& str);
};
