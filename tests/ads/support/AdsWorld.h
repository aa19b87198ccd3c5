#pragma once

#include "tests/engine/support/TempDir.h"
#include "tests/engine/support/TestWorld.h"

#include "ads/AdsPercentage.h"
#include "ads/BannerType.h"
#include "ads/IH_AdsManager.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class AppInfo;
class Config;
class HttpClient;
class Store;
} // namespace engine
namespace httplib {
class Server;
}
namespace sdk::ads {
class MediationSdk;
}
class CrossPromoController;

namespace adstest {

/// A headless world with the services the ad subsystem expects: an in-memory store, the
/// application facts over a scratch data folder, a config with an SDK key, the simulated
/// ad network and a web-analytics collector on 127.0.0.1 that records screen names.
class AdsWorld : public enginetest::TestWorld {
protected:
    AdsWorld();
    ~AdsWorld() override;

    /// The persistent ad object as the splash scene carries it, with five in-house panels
    /// that each hold one app, and the web-analytics sender. Runs the first frame.
    engine::GameObject& buildAdObject(BannerType banner = BannerType::None,
                                      AdsPercentage ads = AdsPercentage::P100);
    /// A panel object with a hidden promo window and one app.
    CrossPromoController& makePanel(const std::string& name, engine::GameObject* parent = nullptr);
    CrossPromoController& panel(IH_AdsManager::Slot s);
    static bool shown(IH_AdsManager::Slot s) { return IH_AdsManager::showing(s); }

    /// Loads both full-screen formats (or only those asked for) and runs until they are in.
    void stock(bool interstitial, bool rewarded);
    /// Runs frames until the collector has `count` screen hits (or a time-out), then
    /// returns their screen names in order.
    std::vector<std::string> screens(size_t count);
    /// Closes the full-screen ad once its countdown allows and runs the closing frame.
    void closeAd();

    engine::Store* store = nullptr;
    engine::AppInfo* app = nullptr;
    engine::Config* config = nullptr;
    engine::HttpClient* http = nullptr;
    sdk::ads::MediationSdk* sdk = nullptr;
    enginetest::TempDir scratch;
    std::filesystem::path dataDir = scratch.path();
    static const std::string kKey;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_screens;
};

} // namespace adstest
