#include "sdk/ads/AdViews.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace sdk::ads {

void AdViews::openFullscreen(bool rewarded, std::function<void()> onClose,
                             std::function<void()> onClick) {
    closeFullscreen();
    auto& root = m_world.createObject(kFullscreenName);
    m_world.dontDestroyOnLoad(root);
    m_countdownText = m_world.createObject("Countdown", &root);
    auto& close = m_world.createObject("Close", &root);
    close.setActive(false);
    m_closeButton = close;
    m_fullscreen = root;
    (void)rewarded;
    (void)onClose;
    (void)onClick;
}

void AdViews::setCountdown(double secondsLeft) {
    if (auto* b = m_closeButton.getOrNull())
        b->setActive(secondsLeft <= 0);
}

void AdViews::closeFullscreen() {
    if (auto* g = m_fullscreen.getOrNull())
        m_world.destroy(*g);
    m_fullscreen.reset();
}

void AdViews::buildAdView(bool mrec, const std::string& unit, AdViewPosition position) {
    destroyAdView(mrec, unit);
    auto& g = m_world.createObject(mrec ? "SimulatedAd MREC" : "SimulatedAd Banner");
    m_world.dontDestroyOnLoad(g);
    g.setActive(false);
    (void)position;
    m_adViews[{mrec, unit}] = g;
}

void AdViews::setAdViewVisible(bool mrec, const std::string& unit, bool visible) {
    if (auto* g = adView(mrec, unit))
        g->setActive(visible);
}

void AdViews::destroyAdView(bool mrec, const std::string& unit) {
    if (auto* g = adView(mrec, unit))
        m_world.destroy(*g);
    m_adViews.erase({mrec, unit});
}

engine::GameObject* AdViews::adView(bool mrec, const std::string& unit) const {
    auto it = m_adViews.find({mrec, unit});
    return it == m_adViews.end() ? nullptr : it->second.getOrNull();
}

void AdViews::openDebugger(const std::string& text) {
    if (auto* old = m_world.find(kDebuggerName))
        m_world.destroy(*old);
    auto& g = m_world.createObject(kDebuggerName);
    m_world.dontDestroyOnLoad(g);
    (void)text;
}

} // namespace sdk::ads
