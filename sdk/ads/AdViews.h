#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace sdk::ads {

enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Centered,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

/// The scene objects that draw the simulated network's ads: a full-screen test ad with a
/// countdown and a close button, banner strips, MREC rectangles and the mediation
/// debugger. They live in the persistent scene, so a scene load under an open ad keeps it.
class AdViews final {
public:
    static constexpr const char* kFullscreenName = "SimulatedAd Fullscreen";
    static constexpr const char* kDebuggerName = "SimulatedAd Debugger";
    /// Button names a headless script can click.
    static constexpr const char* kCloseName = "SimulatedAd Close";
    static constexpr const char* kDebuggerCloseName = "SimulatedAd Debugger Close";
    static constexpr int kSortingOrder = 30000;

    explicit AdViews(engine::World& world) : m_world(world) {}

    void openFullscreen(bool rewarded, std::function<void()> onClose,
                        std::function<void()> onClick);
    /// Shows the seconds left; at 0 the close button appears.
    void setCountdown(double secondsLeft);
    void closeFullscreen();
    engine::GameObject* fullscreen() const { return m_fullscreen.getOrNull(); }

    void buildAdView(bool mrec, const std::string& unit, AdViewPosition position);
    void setAdViewVisible(bool mrec, const std::string& unit, bool visible);
    void destroyAdView(bool mrec, const std::string& unit);
    engine::GameObject* adView(bool mrec, const std::string& unit) const;

    void openDebugger(const std::string& text);

private:
    engine::World& m_world;
    engine::Ref<engine::GameObject> m_fullscreen;
    engine::Ref<engine::GameObject> m_countdownText;
    engine::Ref<engine::GameObject> m_closeButton;
    std::map<std::pair<bool, std::string>, engine::Ref<engine::GameObject>> m_adViews;
};

} // namespace sdk::ads
