#pragma once

#include "engine/core/Ref.h"
#include "services/analytics/WebAnalyticsSender.h"

// The iOS web-analytics sender: scene-set identity, tracking identifier settled 3 s of
// game time after its first frame.
class GoogleAnalytics_iOS final : public WebAnalyticsSender {
public:
    explicit GoogleAnalytics_iOS(engine::GameObject& owner);

    /// The first live GoogleAnalytics_iOS, or empty.
    static engine::Ref<GoogleAnalytics_iOS> Instance;

    void Awake() override;
    void Start() override;
    void ApplySettings();
};
