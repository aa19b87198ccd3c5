#pragma once

#include "engine/core/World.h"
#include "sdk/ads/AdEvents.h"
#include "sdk/ads/AdViews.h"
#include "sdk/ads/SimulatedNetwork.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Config;
}

namespace sdk::ads {

enum class AdFormat { Interstitial, Rewarded, Banner, MRec };

/// How the simulated network behaves; the ad object builder reads these from the config.
struct MediationSettings {
    double fillRate = 1;
    double latency = 1;
    /// Seconds of real time before a full-screen ad can be closed (and a rewarded ad
    /// grants its reward).
    double countdown = 5;
    /// Seconds of real time between initialise and the initialised event.
    double initDelay = 0;
};

/// The ad mediation SDK the game links against, over a simulated network. Loads complete
/// or fail after a latency in real time; a shown full-screen ad is an overlay that takes
/// the app's focus and suspends the game (World::setSuspended) until it is closed. Every event is
/// queued and delivered on the main thread at the start of a frame.
class MediationSdk final : public engine::Subsystem {
    // First, since the events below keep a reference to it.
    std::vector<std::string> m_registrations;

public:
    using Settings = MediationSettings;

    static constexpr int kNotInitialised = -1;
    static constexpr int kNotReady = -23;
    static constexpr int kAlreadyShowing = -24;

    MediationSdk(engine::World& world, Settings settings);
    ~MediationSdk() override;

    static MediationSdk& install(engine::World& world, Settings settings = {});
    /// "AdNetworkFillRate", "AdNetworkLatency" and "AdNetworkCountdown" from the config;
    /// by default every load fills after 1 s.
    static Settings settingsFrom(const engine::Config& config);
    /// The installed SDK, or nullptr.
    static MediationSdk* find(engine::World& world);
    /// Throws engine::MissingReferenceException when none is installed.
    static MediationSdk& of(engine::World& world);

    /// Accepted keys are 86 characters of letters, digits and "_". The key is never logged.
    void setSdkKey(std::string key);
    /// Reports onSdkInitialized later; a malformed key logs an error and never initialises.
    void initializeSdk();
    bool isInitialized() const { return m_initialised; }

    bool isInterstitialReady(const std::string& unit) const;
    void loadInterstitial(const std::string& unit);
    void showInterstitial(const std::string& unit, const std::string& placement = {},
                          const std::string& customData = {});
    bool isRewardedAdReady(const std::string& unit) const;
    void loadRewardedAd(const std::string& unit);
    void showRewardedAd(const std::string& unit, const std::string& placement = {},
                        const std::string& customData = {});

    /// Creating again replaces the unit's view and loads it afresh.
    void createBanner(const std::string& unit, AdViewPosition position);
    void showBanner(const std::string& unit);
    void hideBanner(const std::string& unit);
    void createMRec(const std::string& unit, AdViewPosition position);
    void showMRec(const std::string& unit);
    void hideMRec(const std::string& unit);

    void showMediationDebugger();

    Event<SdkConfiguration> onSdkInitialized{"sdk.initialized", m_registrations};
    FormatEvents interstitial{"interstitial", m_registrations};
    FormatEvents rewarded{"rewarded", m_registrations};
    FormatEvents banner{"banner", m_registrations};
    FormatEvents mrec{"mrec", m_registrations};

    // The simulated back end, for tests, the headless driver and the debugger.
    SimulatedNetwork& network() { return m_network; }
    const Settings& settings() const { return m_settings; }
    /// Every listener registration, in order ("interstitial.loaded", ...).
    const std::vector<std::string>& registrations() const { return m_registrations; }
    bool fullscreenShowing() const { return m_fullscreen.has_value(); }
    std::optional<std::string> fullscreenUnit() const;
    /// Seconds left before the full-screen ad can be closed, 0 once it can.
    double countdownLeft() const;
    /// What the close button does; ignored while the countdown runs. Returns whether the
    /// close was accepted.
    bool closeFullscreenAd();
    /// What a tap on the full-screen ad does.
    void clickFullscreenAd();
    bool bannerVisible(const std::string& unit) const;
    bool mrecVisible(const std::string& unit) const;
    AdViews& views() { return *m_views; }

    void beginFrame() override;

private:
    enum class LoadState { None, Loading, Ready };
    struct Fullscreen {
        AdFormat format;
        std::string unit;
        std::string placement;
        double openedAt = 0;
        bool open = false;
        bool rewardGiven = false;
        bool closeRequested = false;
    };
    struct View {
        AdViewPosition position{};
        bool loaded = false;
        bool visible = false;
        uint64_t generation = 0;
    };
    struct Pending {
        double due;
        uint64_t seq;
        std::function<void()> fire;
    };

    double now() const;
    void post(double delay, std::function<void()> fire);
    void deliverDue();
    void raise(const std::function<void()>& fn, const std::string& what);
    FormatEvents& events(AdFormat f);
    LoadState state(AdFormat f, const std::string& unit) const;
    void load(AdFormat f, const std::string& unit);
    void show(AdFormat f, const std::string& unit, const std::string& placement);
    void advanceFullscreen();
    void createView(AdFormat f, const std::string& unit, AdViewPosition position);
    void setViewVisible(AdFormat f, const std::string& unit, bool visible);
    AdInfo info(AdFormat f, const std::string& unit, const std::string& placement = {}) const;

    engine::World& m_world;
    Settings m_settings;
    SimulatedNetwork m_network;
    std::unique_ptr<AdViews> m_views;
    std::string m_key;
    bool m_initialising = false;
    bool m_initialised = false;
    std::map<std::pair<AdFormat, std::string>, LoadState> m_loads;
    std::map<std::pair<AdFormat, std::string>, View> m_adViews;
    std::optional<Fullscreen> m_fullscreen;
    std::vector<Pending> m_pending;
    uint64_t m_seq = 0;
    uint64_t m_generation = 0;
};

const char* formatLabel(AdFormat f);

} // namespace sdk::ads
