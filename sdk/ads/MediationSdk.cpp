/*
 * Runs simulated ads on a frame-driven queue. Requests draw an outcome from the network and post a
 * callback with a due time; beginFrame later fires what is due, and the callbacks update state and
 * raise the listeners' events. Full-screen ads go from a load state of Ready into a single
 * m_fullscreen slot, which advanceFullscreen opens, counts down and tears down over several
 * frames. Banners and MRECs keep one view record per format and unit instead. The working order is
 * key, initialise, load, wait for Ready, then show; a load made before initialisation has finished
 * is answered with a failure event.
 */
#include "sdk/ads/MediationSdk.h"

#include "engine/app/Config.h"

#include <algorithm>
#include <cctype>

namespace sdk::ads {

const char* formatLabel(AdFormat f) {
    switch (f) {
    case AdFormat::Interstitial:
        return "INTER";
    case AdFormat::Rewarded:
        return "REWARDED";
    case AdFormat::Banner:
        return "BANNER";
    case AdFormat::MRec:
        return "MREC";
    }
    return "?";
}

namespace {
// Checks only the shape of the key: an 86-character key with a "-" in it fails, as does one of 85
// letters. Taking each character as unsigned char matters because std::isalnum is undefined for
// negative values.
bool wellFormedKey(const std::string& key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_';
           });
}
} // namespace

// The network takes its own fill rate and latency here, while the countdown and the initialisation
// delay are read from m_settings when they are needed.
MediationSdk::MediationSdk(engine::World& world, Settings settings)
    : m_world(world), m_settings(settings), m_network(settings.fillRate, settings.latency),
      m_views(std::make_unique<AdViews>(world)) {}

MediationSdk::~MediationSdk() = default;

MediationSdk& MediationSdk::install(engine::World& world, Settings settings) {
    return world.addSubsystem(std::make_unique<MediationSdk>(world, settings));
}

// Each current value is passed as the fallback, so the defaults live only in MediationSettings.
// initDelay is not read from the config and keeps its default.
MediationSettings MediationSdk::settingsFrom(const engine::Config& config) {
    Settings s;
    // A share of requests; and seconds, where a minute is already longer than any network
    // or countdown a player would sit through.
    s.fillRate = config.getDouble("AdNetworkFillRate", s.fillRate, 0, 1);
    s.latency = config.getDouble("AdNetworkLatency", s.latency, 0, 60);
    s.countdown = config.getDouble("AdNetworkCountdown", s.countdown, 0, 60);
    return s;
}

MediationSdk* MediationSdk::find(engine::World& world) {
    return world.subsystem<MediationSdk>();
}

MediationSdk& MediationSdk::of(engine::World& world) {
    if (auto* sdk = find(world))
        return *sdk;
    throw engine::MissingReferenceException("No ad mediation SDK is installed");
}

// Load latency, the initialisation delay and the full-screen countdown all use this one clock, so
// due times and openedAt can be compared with it directly.
double MediationSdk::now() const {
    return m_world.time().unscaledTime;
}

// Queues work for deliverDue and never runs it inside the call, even at delay 0, so callers get
// their answer after they have returned. A negative delay counts as 0, and the sequence number
// keeps entries with equal due times in posting order.
void MediationSdk::post(double delay, std::function<void()> fire) {
    m_pending.push_back({now() + std::max(0.0, delay), m_seq++, std::move(fire)});
}

// Runs one listener under the world's guard, labelled for example "MediationSdk
// interstitial.loaded". Event::raise hands over the name first and the function second, which is
// why the lambdas passed to it swap the two.
void MediationSdk::raise(const std::function<void()>& fn, const std::string& what) {
    m_world.guarded("MediationSdk " + what, fn);
}

FormatEvents& MediationSdk::events(AdFormat f) {
    switch (f) {
    case AdFormat::Interstitial:
        return interstitial;
    case AdFormat::Rewarded:
        return rewarded;
    case AdFormat::Banner:
        return banner;
    case AdFormat::MRec:
        return mrec;
    }
    return interstitial;
}

AdInfo MediationSdk::info(AdFormat f, const std::string& unit, const std::string& placement) const {
    AdInfo i;
    i.adUnitIdentifier = unit;
    i.adFormat = formatLabel(f);
    i.placement = placement;
    i.revenue = f == AdFormat::Rewarded ? 0.004 : 0.002;
    return i;
}

// ---- initialisation -------------------------------------------------------------------

void MediationSdk::setSdkKey(std::string key) {
    m_key = std::move(key);
}

// Needs setSdkKey first. A rejected key leaves both flags false, so a later call with a
// well-formed key can still succeed; once a start is under way or done, further calls do nothing.
void MediationSdk::initializeSdk() {
    if (m_initialised || m_initialising)
        return;
    if (!wellFormedKey(m_key)) {
        m_world.log().error("MediationSdk: the SDK key is missing or malformed; the SDK will "
                            "not initialise");
        return;
    }
    m_initialising = true;
    post(m_settings.initDelay, [this] {
        // Set before the event is raised, so that a listener can start loading ads straight from
        // its handler.
        m_initialised = true;
        m_initialising = false;
        m_world.log().info("MediationSdk: initialised");
        onSdkInitialized.raise([this](auto& n, auto fn) { raise(fn, n); }, SdkConfiguration{});
    });
}

// ---- full-screen formats ----------------------------------------------------------------

MediationSdk::LoadState MediationSdk::state(AdFormat f, const std::string& unit) const {
    auto it = m_loads.find({f, unit});
    // Looks up without inserting, so asking about a unit adds no entry to the map, and a unit
    // never requested reads the same as one whose ad was used up.
    return it == m_loads.end() ? LoadState::None : it->second;
}

bool MediationSdk::isInterstitialReady(const std::string& unit) const {
    return state(AdFormat::Interstitial, unit) == LoadState::Ready;
}

bool MediationSdk::isRewardedAdReady(const std::string& unit) const {
    return state(AdFormat::Rewarded, unit) == LoadState::Ready;
}

void MediationSdk::loadInterstitial(const std::string& unit) {
    load(AdFormat::Interstitial, unit);
}
void MediationSdk::loadRewardedAd(const std::string& unit) {
    load(AdFormat::Rewarded, unit);
}

void MediationSdk::showInterstitial(const std::string& unit, const std::string& placement,
                                    const std::string&) {
    show(AdFormat::Interstitial, unit, placement);
}

void MediationSdk::showRewardedAd(const std::string& unit, const std::string& placement,
                                  const std::string&) {
    show(AdFormat::Rewarded, unit, placement);
}

// Takes a unit from None to Loading and, when the posted answer fires, to Ready or back to None.
// The early failure leaves the state at None, so the unit can be requested again after
// initialisation.
void MediationSdk::load(AdFormat f, const std::string& unit) {
    auto key = std::make_pair(f, unit);
    if (state(f, unit) != LoadState::None)
        return; // a load in flight or an ad in stock answers a second request
    if (!m_initialised) {
        post(0, [this, f, unit] {
            events(f).onAdLoadFailed.raise([this](auto& n, auto fn) { raise(fn, n); }, unit,
                                           ErrorInfo{kNotInitialised, "SDK not initialised"});
        });
        return;
    }
    m_loads[key] = LoadState::Loading;
    // The outcome is drawn at request time, so scripted fills are used in the order of the
    // requests, not of their completion.
    auto outcome = m_network.nextLoad(unit);
    post(outcome.latency, [this, f, unit, key, outcome] {
        // The state changes before the event goes out: a loaded listener can show the ad at once,
        // and a failure listener can call load again without being turned away as still loading.
        m_loads[key] = outcome.filled ? LoadState::Ready : LoadState::None;
        auto& ev = events(f);
        auto guard = [this](auto& n, auto fn) { raise(fn, n); };
        if (outcome.filled)
            ev.onAdLoaded.raise(guard, unit, info(f, unit));
        else
            ev.onAdLoadFailed.raise(guard, unit,
                                    ErrorInfo{outcome.errorCode, outcome.errorMessage});
    });
}

// Only reserves the full-screen slot; the overlay opens at the next advanceFullscreen. Refusals
// are posted as display failures, and one caused by another ad leaves this unit Ready for a later
// try.
void MediationSdk::show(AdFormat f, const std::string& unit, const std::string& placement) {
    auto failed = [this, f, unit](int code, std::string message) {
        post(0, [this, f, unit, code, message] {
            events(f).onAdDisplayFailed.raise([this](auto& n, auto fn) { raise(fn, n); }, unit,
                                              ErrorInfo{code, message}, info(f, unit));
        });
    };
    if (state(f, unit) != LoadState::Ready)
        return failed(kNotReady, "Ad not ready");
    if (m_fullscreen)
        return failed(kAlreadyShowing, "Another ad is showing");
    // Clearing the state now also lets the unit's next ad be loaded while this one is on screen.
    m_loads[{f, unit}] = LoadState::None; // an ad is shown once
    m_fullscreen = Fullscreen{f, unit, placement};
}

std::optional<std::string> MediationSdk::fullscreenUnit() const {
    if (!m_fullscreen)
        return std::nullopt;
    return m_fullscreen->unit;
}

// With a countdown of 5 and an ad opened at 12, this gives 3 at time 14 and 0 from 17 on. Before
// the overlay opens it gives the full countdown.
double MediationSdk::countdownLeft() const {
    if (!m_fullscreen || !m_fullscreen->open)
        return m_settings.countdown;
    return std::max(0.0, m_settings.countdown - (now() - m_fullscreen->openedAt));
}

bool MediationSdk::closeFullscreenAd() {
    if (!m_fullscreen || !m_fullscreen->open || countdownLeft() > 0)
        return false;
    // Only a request: advanceFullscreen does the teardown, so the overlay is not removed from
    // inside its own close callback.
    m_fullscreen->closeRequested = true;
    return true;
}

void MediationSdk::clickFullscreenAd() {
    if (!m_fullscreen || !m_fullscreen->open)
        return;
    // Format and unit are copied because the ad may already be closed when the posted event fires.
    auto f = m_fullscreen->format;
    auto unit = m_fullscreen->unit;
    post(0, [this, f, unit] {
        events(f).onAdClicked.raise([this](auto& n, auto fn) { raise(fn, n); }, unit,
                                    info(f, unit));
    });
}

// One step per frame through opening, countdown, reward and close. The slot is tested again after
// listeners have run, before it is used further.
void MediationSdk::advanceFullscreen() {
    if (!m_fullscreen)
        return;
    auto guard = [this](auto& n, auto fn) { raise(fn, n); };
    Fullscreen& fs = *m_fullscreen;
    FormatEvents& ev = events(fs.format);
    AdInfo ai = info(fs.format, fs.unit, fs.placement);
    if (!fs.open) {
        fs.open = true;
        fs.openedAt = now();
        m_views->openFullscreen(
            fs.format == AdFormat::Rewarded, [this] { closeFullscreenAd(); },
            [this] { clickFullscreenAd(); });
        // Covered as on a phone: the app loses focus, then stands still until the close.
        m_world.setFocus(false);
        m_world.setSuspended(true);
        ev.onAdDisplayed.raise(guard, fs.unit, ai);
        ev.onAdRevenuePaid.raise(guard, fs.unit, ai);
    }
    if (!m_fullscreen)
        return;
    // On the opening frame openedAt equals now, so the full countdown is shown first.
    double left = countdownLeft();
    m_views->setCountdown(left);
    if (left > 0)
        return;
    // The reward falls due when the countdown ends, not on closing, and rewardGiven stops it from
    // repeating on each later frame while the ad stays open.
    if (m_fullscreen->format == AdFormat::Rewarded && !m_fullscreen->rewardGiven) {
        m_fullscreen->rewardGiven = true;
        ev.onAdReceivedReward.raise(guard, m_fullscreen->unit, Reward{"coins", 1}, ai);
    }
    if (!m_fullscreen || !m_fullscreen->closeRequested)
        return;
    // The unit is copied out because reset destroys it. The slot is emptied and the game resumed
    // before onAdHidden, so a listener can show another ready ad from its handler without getting
    // kAlreadyShowing.
    std::string unit = m_fullscreen->unit;
    m_fullscreen.reset();
    m_views->closeFullscreen();
    m_world.setSuspended(false);
    m_world.setFocus(true);
    ev.onAdHidden.raise(guard, unit, ai);
}

// ---- banner and MREC ----------------------------------------------------------------------

void MediationSdk::createView(AdFormat f, const std::string& unit, AdViewPosition position) {
    auto key = std::make_pair(f, unit);
    m_views->destroyAdView(f == AdFormat::MRec, unit);
    View& v = m_adViews[key];
    // The fresh record starts hidden and unloaded under a new generation. If a unit is created
    // twice and gets generations 1 and 2, the first load's callback finds 2 and ends without
    // building a view or raising an event.
    v = View{position, false, false, ++m_generation};
    uint64_t gen = v.generation;
    auto guard = [this](auto& n, auto fn) { raise(fn, n); };
    if (!m_initialised) {
        post(0, [this, f, unit, guard] {
            events(f).onAdLoadFailed.raise(guard, unit,
                                           ErrorInfo{kNotInitialised, "SDK not initialised"});
        });
        return;
    }
    auto outcome = m_network.nextLoad(unit);
    post(outcome.latency, [this, f, unit, key, gen, outcome, guard] {
        auto it = m_adViews.find(key);
        if (it == m_adViews.end() || it->second.generation != gen)
            return; // replaced by a later create
        if (!outcome.filled) {
            events(f).onAdLoadFailed.raise(guard, unit,
                                           ErrorInfo{outcome.errorCode, outcome.errorMessage});
            return;
        }
        it->second.loaded = true;
        m_views->buildAdView(f == AdFormat::MRec, unit, it->second.position);
        // Applies a show or hide call that arrived while the load was still running.
        m_views->setAdViewVisible(f == AdFormat::MRec, unit, it->second.visible);
        events(f).onAdLoaded.raise(guard, unit, info(f, unit));
    });
}

// Records the wish even before the view is loaded; createView applies it on completion. A unit
// that was never created is ignored, so a show made before create has no effect later.
void MediationSdk::setViewVisible(AdFormat f, const std::string& unit, bool visible) {
    auto it = m_adViews.find({f, unit});
    if (it == m_adViews.end())
        return;
    it->second.visible = visible;
    if (it->second.loaded)
        m_views->setAdViewVisible(f == AdFormat::MRec, unit, visible);
}

void MediationSdk::createBanner(const std::string& unit, AdViewPosition position) {
    createView(AdFormat::Banner, unit, position);
}
void MediationSdk::showBanner(const std::string& unit) {
    setViewVisible(AdFormat::Banner, unit, true);
}
void MediationSdk::hideBanner(const std::string& unit) {
    setViewVisible(AdFormat::Banner, unit, false);
}
void MediationSdk::createMRec(const std::string& unit, AdViewPosition position) {
    createView(AdFormat::MRec, unit, position);
}
void MediationSdk::showMRec(const std::string& unit) {
    setViewVisible(AdFormat::MRec, unit, true);
}
void MediationSdk::hideMRec(const std::string& unit) {
    setViewVisible(AdFormat::MRec, unit, false);
}

bool MediationSdk::bannerVisible(const std::string& unit) const {
    auto it = m_adViews.find({AdFormat::Banner, unit});
    return it != m_adViews.end() && it->second.loaded && it->second.visible;
}

bool MediationSdk::mrecVisible(const std::string& unit) const {
    auto it = m_adViews.find({AdFormat::MRec, unit});
    return it != m_adViews.end() && it->second.loaded && it->second.visible;
}

// ---- debugger and frame -------------------------------------------------------------------

void MediationSdk::showMediationDebugger() {
    std::string text = std::string("Mediation debugger\nSDK: ") +
                       (m_initialised ? "initialised" : "not initialised") + "\n";
    // The text is a snapshot taken on opening. Units whose ad was shown or failed to load remain
    // listed with "-".
    for (auto& [key, s] : m_loads) {
        const char* st = s == LoadState::Ready     ? "ready"
                         : s == LoadState::Loading ? "loading"
                                                   : "-";
        text += std::string(formatLabel(key.first)) + " " + key.second + ": " + st + "\n";
    }
    for (auto& [key, v] : m_adViews)
        text += std::string(formatLabel(key.first)) + " " + key.second + ": " +
                (v.loaded ? "loaded" : "not loaded") + (v.visible ? ", shown" : "") + "\n";
    m_world.log().info("MediationSdk: mediation debugger opened");
    m_views->openDebugger(text);
}

// Due entries are moved out of m_pending before any of them fires, because a callback may post
// again and grow that vector. Such new entries wait for the next call, even at delay 0.
void MediationSdk::deliverDue() {
    double t = now() + engine::Time::kTolerance;
    std::vector<Pending> due;
    std::erase_if(m_pending, [&](Pending& p) {
        if (p.due > t)
            return false;
        due.push_back(std::move(p));
        return true;
    });
    // Restores time order: a load posted at 10 with latency 1 is due at 11 and fires after one
    // posted at 10.5 with latency 0.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& p : due)
        p.fire();
}

// The overlay advances before the queue is delivered, so an ad shown from a loaded listener opens
// on the next frame.
void MediationSdk::beginFrame() {
    advanceFullscreen();
    deliverDue();
}

} // namespace sdk::ads
