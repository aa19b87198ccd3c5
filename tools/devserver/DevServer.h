#pragma once

#include "tools/devserver/RefusedPort.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace devserver {

/// How a path can be told to misbehave.
enum class Fault {
    None,
    Hang,           ///< never answers until the server stops
    ErrorStatus,    ///< answers with the given status and a small JSON error body
    Truncated,      ///< declares a length, sends half of it, closes the connection
    Huge,           ///< streams a chunked body of 64 MiB
    Empty,          ///< 200 with an empty body
    Drip,           ///< declares 64 bytes and sends one a second
    HugeSized,      ///< 50 MB with a declared length
    HugeUnsized,    ///< 50 MB with neither a length nor chunks: the body ends when it closes
    RedirectLoop,   ///< redirects to itself
    RedirectToFile, ///< redirects to a file:// address
    Html,           ///< 200 with an HTML page where JSON is expected
};

struct PromoApp {
    std::string title;
    std::string id;
};

/// Serves, on a free 127.0.0.1 port: the cross-promotion descriptor and its pictures, the
/// address echo, the geolocation query, the web-analytics collector (hits recorded, also as
/// JSON lines when a file is set) and the store page. Thread-safe; stops when destroyed.
class DevServer final {
public:
    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    /// "http://127.0.0.1:<port>"
    const std::string& baseUrl() const { return m_base; }
    std::string descriptorUrl() const { return m_base + "/crosspromo/descriptor.json"; }
    std::string pictureUrl(const std::string& id) const;
    std::string echoUrl() const { return m_base + "/ip"; }
    /// Base of the geolocation service; the query is base + "/<address>/json/".
    std::string geolocationUrl() const { return m_base + "/geo"; }
    std::string collectorUrl() const { return m_base; }
    std::string storeUrl() const { return m_base; }
    /// An address on this machine where nothing listens, kept so while the server lives.
    const std::string& refusedUrl() const { return m_refused.url(); }

    /// The apps the descriptor lists (three sample apps by default).
    void setApps(std::vector<PromoApp> apps);
    /// Serves this text as the descriptor instead of the generated one.
    void setDescriptor(std::string text);
    /// Serves these bytes as the picture of `id` instead of a generated PNG.
    void setPicture(const std::string& id, std::string bytes);
    void setAddress(std::string address);
    void setCountry(std::string countryName);
    /// Serves this text as every geolocation reply; nothing restores the generated one.
    void setGeolocationReply(std::optional<std::string> text);
    /// Makes requests whose path is `path` misbehave; Fault::None clears it.
    void fail(const std::string& path, Fault fault, int status = 500);
    void setHitLog(std::filesystem::path file);

    /// The query strings of the analytics hits received, in order.
    std::vector<std::string> hits() const;
    /// How many requests reached `path` (query excluded).
    int requests(const std::string& path) const;
    std::vector<std::string> requestLog() const;
    /// Every request as it arrived: its target (path and query), then its header lines.
    std::vector<std::string> rawRequests() const;

    /// Every host setting of the game pointed at this server, as config keys.
    nlohmann::json hostSettings() const;

private:
    friend void installRoutes(DevServer& self, httplib::Server& server);
    struct FaultPlan {
        Fault fault = Fault::None;
        int status = 500;
    };
    std::string descriptorText() const; // callers hold m_mutex

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::string m_base;
    RefusedPort m_refused;
    mutable std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_stopping = false;
    std::vector<PromoApp> m_apps;
    std::optional<std::string> m_descriptor;
    std::map<std::string, std::string> m_pictures;
    std::string m_address = "203.0.113.7";
    std::string m_country = "Germany";
    std::optional<std::string> m_geoReply;
    std::map<std::string, FaultPlan> m_faults;
    std::vector<std::string> m_hits;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_raw;
    std::filesystem::path m_hitLog;
};

/// Starts a server; its baseUrl() is the address to point the game at.
std::unique_ptr<DevServer> startDevServer();

} // namespace devserver
