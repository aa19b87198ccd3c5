#pragma once

#include "engine/core/Ref.h"
#include "services/analytics/WebAnalyticsSender.h"

// The Amazon web-analytics sender: scene-set identity, tracking identifier settled 3 s of
// game time after its first frame.
class GoogleAnalytics_Amazon final : public WebAnalyticsSender {
public:
    explicit GoogleAnalytics_Amazon(engine::GameObject& owner);

    /// The first live GoogleAnalytics_Amazon, or empty.
    static engine::Ref<GoogleAnalytics_Amazon> Instance;

    void Awake() override;
    void Start() override;
    void ApplySettings();
};
