/*
 * Runs a small HTTP server beside a headless world and gives that world the services the ad code
 * reads. The server's thread appends screen names to m_screens and the test thread reads them,
 * both under m_mutex. stock() works through AppLovinAdsManager::Instance, so the ad object has to
 * be built before it is called.
 */
#include "tests/ads/support/AdsWorld.h"

#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/AppLovinAdsManager.h"
#include "ads/NativeAdsManager.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/net/HttpClient.h"
#include "engine/store/Store.h"
#include "sdk/ads/MediationSdk.h"
#include "services/analytics/GoogleAnalytics.h"
#include "services/crosspromo/CrossPromoController.h"

#include <httplib.h>

using namespace engine;

namespace adstest {

// 43 + 42 + 1 = 86 characters.
const std::string AdsWorld::kKey = std::string(43, 'k') + std::string(42, 'Q') + "_";

AdsWorld::AdsWorld() {
    m_server = std::make_unique<httplib::Server>();
    // Runs on the server's thread, hence the lock. A hit without "cd" is answered but not
    // recorded.
    m_server->Get("/collect", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        if (req.has_param("cd"))
            m_screens.push_back(req.get_param_value("cd"));
        res.set_content("", "image/gif");
    });
    // A free port is picked at run time, so it must be bound before the base address can go into
    // the config below.
    int port = m_server->bind_to_any_port("127.0.0.1");
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop() that comes before the listen loop has begun would be lost.
    while (!m_server->is_running())
        std::this_thread::yield();

    store = &world->addSubsystem(Store::openMemory(world->log()));
    AppInfo::Facts facts;
    facts.dataDir = dataDir;
    app = &world->addSubsystem(std::make_unique<AppInfo>(facts, nullptr, world->log()));
    config = &world->addSubsystem(std::make_unique<Config>(nlohmann::json{
        {"ApplovinSdkKey", kKey},
        {"AnalyticsCollector", base},
        {"CrossPromoUrl", base + "/no-catalogue"}})); // the panels' own loads fail at once
    http = &world->addSubsystem(std::make_unique<HttpClient>());
    sdk = &sdk::ads::MediationSdk::install(*world, {});
    // Comes after the config is in place, because the identifiers are read from it.
    AddIds::load(*config, dataDir);
}

// The world goes first, while the server its HTTP client talks to still answers. stop() must
// precede join(), which would otherwise wait for a listen loop that does not end.
AdsWorld::~AdsWorld() {
    world.reset();
    m_server->stop();
    m_thread.join();
}

CrossPromoController& AdsWorld::makePanel(const std::string& name, GameObject* parent) {
    auto& g = world->createObject(name, parent);
    auto& window = world->createObject("PromoWindow", &g);
    window.setActive(false);
    auto& c = g.add<CrossPromoController>();
    c.PromoWindow = window;
    c.Apps = {AppItem{"Other Game", "", "com.example.other"}};
    return c;
}

GameObject& AdsWorld::buildAdObject(BannerType banner, AdsPercentage ads) {
    GameObject* root = nullptr;
    // root is set inside the callback and used after it, so the callback must have run by the time
    // build() returns.
    world->build([&] {
        root = &world->createObject("AdsManager");
        auto& adds = root->add<Adds>();
        adds.Banner = banner;
        adds.Ads = ads;
        root->add<AddsCalling>();
        root->add<AppLovinAdsManager>();
        auto& ih = root->add<IH_AdsManager>();
        root->add<NativeAdsManager>();
        root->add<GoogleAnalytics>();
        ih.Big = makePanel("Big", root);
        ih.Native = makePanel("Native", root);
        ih.TopBanner = makePanel("TopBanner", root);
        ih.SmartBanner = makePanel("SmartBanner", root);
        ih.InHouseAd = makePanel("InHouseAd", root);
    });
    step();
    return *root;
}

CrossPromoController& AdsWorld::panel(IH_AdsManager::Slot s) {
    return *IH_AdsManager::slot(s);
}

void AdsWorld::stock(bool interstitial, bool rewarded) {
    auto& a = *AppLovinAdsManager::Instance;
    if (interstitial)
        a.LoadInterstitial();
    if (rewarded)
        a.LoadRewardedAd();
    // Both requests are made before time moves, so one latency covers the two; the extra 0.05 s
    // steps past the exact moment.
    run(sdk->settings().latency + 0.05);
}

std::vector<std::string> AdsWorld::screens(size_t count) {
    // At most 300 rounds. The lock is dropped before waiting so that the handler can store a hit.
    // After a time-out the caller gets fewer than `count` names.
    for (int i = 0; i < 300; ++i) {
        {
            std::lock_guard lock(m_mutex);
            if (m_screens.size() >= count)
                break;
        }
        http->waitForActivity(10);
        world->frame();
    }
    std::lock_guard lock(m_mutex);
    return m_screens;
}

void AdsWorld::closeAd() {
    run(sdk->settings().countdown + 0.05);
    ASSERT_TRUE(sdk->closeFullscreenAd());
    step();
}

} // namespace adstest
