#pragma once

#include "engine/core/Ref.h"
#include "services/analytics/WebAnalyticsSender.h"

// The generic web-analytics sender: its identity comes from AddIds at the first frame.
class GoogleAnalytics final : public WebAnalyticsSender {
public:
    using WebAnalyticsSender::WebAnalyticsSender;

    /// The first live GoogleAnalytics, or empty.
    static engine::Ref<GoogleAnalytics> Instance;

    void Awake() override;
    void Start() override;
};
