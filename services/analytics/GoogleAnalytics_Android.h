#pragma once

#include "engine/core/Ref.h"
#include "services/analytics/WebAnalyticsSender.h"

// The Android web-analytics sender: scene-set identity, tracking identifier settled 3 s of
// game time after its first frame.
class GoogleAnalytics_Android final : public WebAnalyticsSender {
public:
    explicit GoogleAnalytics_Android(engine::GameObject& owner);

    /// The first live GoogleAnalytics_Android, or empty.
    static engine::Ref<GoogleAnalytics_Android> Instance;

    void Awake() override;
    void Start() override;
    void ApplySettings();
};
