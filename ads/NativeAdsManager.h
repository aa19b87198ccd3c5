#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

// For 5 s of real time after a native screen closes, hides the native ad (and, with banner
// type None, the smart banner) once if it comes back, say from a late in-house fallback.
class NativeAdsManager final : public engine::Component {
public:
    using Component::Component;

    /// The first live NativeAdsManager, or empty.
    static engine::Ref<NativeAdsManager> Instance;

    bool CheckBanner = false;
    bool CheckNative = false;
    engine::RoutineHandle co;

    void Awake() override;
    void Update() override;
    /// Restarts the 5 s watch period.
    void Reset();

private:
    engine::Routine Resetting();
};
