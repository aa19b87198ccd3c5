#pragma once

#include "engine/core/World.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

/// Where opened web addresses go: the system browser or a recorder for tests.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Hands a checked http(s) address on; false when the platform refused it.
    virtual bool open(const std::string& url) = 0;
};

/// Opens through SDL_OpenURL and logs "Opened URL: <url>" (SDL reports success even when
/// no browser is there, so the log is the record).
class SdlUrlOpener final : public UrlOpener {
public:
    explicit SdlUrlOpener(Log& log) : m_log(log) {}
    bool open(const std::string& url) override;

private:
    Log& m_log;
};

/// Opens nothing; AppInfo::openedUrls() keeps what was asked for.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string&) override { return true; }
};

struct ScreenSize {
    int width = 1080;
    int height = 1920;
};

/// Facts about the running application and a few platform services.
class AppInfo final : public Subsystem {
public:
    struct Facts {
        std::string packageId = "com.tarvelo.screwpuzzle";
        std::string productName = "Tarvelo";
        std::filesystem::path dataDir;
        ScreenSize screenSize;
    };

    /// Creates the data folder if needed and reads (or makes) the device identifier there.
    AppInfo(Facts facts, std::unique_ptr<UrlOpener> opener, Log& log);
    /// The AppInfo registered in the world; throws MissingReferenceException if none is.
    static AppInfo& of(World& world);

    /// $XDG_DATA_HOME/tarvelo, else ~/.local/share/tarvelo, else ./tarvelo-data.
    static std::filesystem::path defaultDataDir();
    /// File in the data folder that keeps the device identifier.
    static constexpr const char* kDeviceIdFile = "device-id";

    const std::string& packageId() const { return m_facts.packageId; }
    const std::string& productName() const { return m_facts.productName; }
    const std::filesystem::path& dataDir() const { return m_facts.dataDir; }
    /// 32 lowercase hex digits, made once per data folder.
    const std::string& deviceId() const { return m_deviceId; }
    ScreenSize screenSize() const { return m_facts.screenSize; }
    void setScreenSize(ScreenSize size) { m_facts.screenSize = size; }

    /// Opens an http or https address (scheme in any case, a host required). Anything else
    /// logs a line and returns false without reaching the platform.
    bool openUrl(std::string_view url);
    /// Every address handed to the opener, in order.
    const std::vector<std::string>& openedUrls() const { return m_opened; }
    static bool isWebUrl(std::string_view url);
    /// The platform's name as SDL gives it ("Linux", "Android", "iOS", "Emscripten").
    static std::string platformName();

    /// Seconds before the screen may sleep; -1 never sleeps.
    void setSleepTimeout(int seconds);
    int sleepTimeout() const { return m_sleepTimeout; }
    /// Called when the sleep setting changes (the window keeps the screen saver off at -1).
    std::function<void(int)> onSleepTimeoutChanged;

    /// Frees assets no scene refers to; counted so tests can see the call.
    void releaseUnusedAssets();
    void collectGarbage();
    int releaseUnusedAssetsCount() const { return m_releaseCount; }
    int collectGarbageCount() const { return m_gcCount; }
    /// Hook the app sets to really drop cached assets.
    std::function<void()> onReleaseUnusedAssets;

private:
    static std::string loadOrCreateDeviceId(const std::filesystem::path& dir, Log& log);

    Facts m_facts;
    std::unique_ptr<UrlOpener> m_opener;
    Log& m_log;
    std::string m_deviceId;
    std::vector<std::string> m_opened;
    int m_sleepTimeout = -2; // the platform default until set
    int m_releaseCount = 0;
    int m_gcCount = 0;
};

} // namespace engine
