/*
 * Runs an httplib server on a thread of its own and holds the state its routes answer from. The
 * constructor returns once the server is accepting requests, and the destructor wakes waiting
 * handlers before it stops and joins. In between, setters and getters may be called from other
 * threads: they take m_mutex, as the handlers do, and getters return copies. A change takes effect
 * from the next request that reads it.
 */
#include "tools/devserver/DevServer.h"

#include <httplib.h>

namespace devserver {

void installRoutes(DevServer& self, httplib::Server& server);

DevServer::DevServer() : m_server(std::make_unique<httplib::Server>()) {
    m_apps = {{"Knot Garden", "com.tarvelo.knotgarden"},
              {"Tile Harbor", "com.tarvelo.tileharbor"},
              {"Marble Drift", "com.tarvelo.marbledrift"}};
    // Routes, port and m_base are all in place before the thread starts, so no request meets a
    // half-built server. m_base never changes afterwards, which is why the URL getters need no
    // lock.
    installRoutes(*this, *m_server);
    // A client that keeps its connection open delays stop() by at most this.
    m_server->set_keep_alive_timeout(1);
    int port = m_server->bind_to_any_port("127.0.0.1");
    m_base = "http://127.0.0.1:" + std::to_string(port);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() has no effect on a server that is not yet running, so returning earlier could leave a
    // quick destructor waiting in join() forever.
    while (!m_server->is_running())
        std::this_thread::yield();
}

DevServer::~DevServer() {
    {
        // Set under the mutex so that a handler cannot test the flag, miss the notification and
        // then go to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Must come before the join, which waits for handlers in progress; a Hang would otherwise hold
    // it for up to 60 seconds.
    m_release.notify_all();
    m_server->stop();
    m_thread.join();
}

// The id goes in unescaped and must contain no slash, since the picture route matches a single
// path segment.
std::string DevServer::pictureUrl(const std::string& id) const {
    return m_base + "/crosspromo/pictures/" + id + ".png";
}

void DevServer::setApps(std::vector<PromoApp> apps) {
    std::lock_guard lock(m_mutex);
    m_apps = std::move(apps);
}

// From here on the list given to setApps no longer shows, because descriptorText prefers this
// text, even when it is empty.
void DevServer::setDescriptor(std::string text) {
    std::lock_guard lock(m_mutex);
    m_descriptor = std::move(text);
}

void DevServer::setPicture(const std::string& id, std::string bytes) {
    std::lock_guard lock(m_mutex);
    m_pictures[id] = std::move(bytes);
}

void DevServer::setAddress(std::string address) {
    std::lock_guard lock(m_mutex);
    m_address = std::move(address);
}

void DevServer::setCountry(std::string countryName) {
    std::lock_guard lock(m_mutex);
    m_country = std::move(countryName);
}

void DevServer::setGeolocationReply(std::optional<std::string> text) {
    std::lock_guard lock(m_mutex);
    m_geoReply = std::move(text);
}

// The path is compared without a query. A fault stays until cleared or replaced, and clearing it
// does not release a request already hanging.
void DevServer::fail(const std::string& path, Fault fault, int status) {
    std::lock_guard lock(m_mutex);
    if (fault == Fault::None)
        m_faults.erase(path);
    else
        m_faults[path] = {fault, status};
}

// An empty path turns the log off; hits are still kept in memory.
void DevServer::setHitLog(std::filesystem::path file) {
    std::lock_guard lock(m_mutex);
    m_hitLog = std::move(file);
}

std::vector<std::string> DevServer::hits() const {
    std::lock_guard lock(m_mutex);
    return m_hits;
}

int DevServer::requests(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    return int(std::count(m_requests.begin(), m_requests.end(), path));
}

std::vector<std::string> DevServer::requestLog() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> DevServer::rawRequests() const {
    std::lock_guard lock(m_mutex);
    return m_raw;
}

// Both platform lists hold the same apps, and the icon links lead back to this server's picture
// route.
std::string DevServer::descriptorText() const {
    if (m_descriptor)
        return *m_descriptor;
    nlohmann::json list = nlohmann::json::array();
    for (const PromoApp& a : m_apps)
        list.push_back({{"AppTitle", a.title}, {"IconUrl", pictureUrl(a.id)}, {"Id", a.id}});
    return nlohmann::json{{"Version", 1}, {"AppsList-Android", list}, {"AppsList-iOS", list}}.dump(
        2);
}

nlohmann::json DevServer::hostSettings() const {
    return {{"CrossPromoUrl", descriptorUrl()},
            {"AnalyticsCollector", collectorUrl()},
            {"AddressEchoUrl", echoUrl()},
            {"GeolocationUrl", geolocationUrl()},
            {"StoreHost", storeUrl()}};
}

std::unique_ptr<DevServer> startDevServer() {
    return std::make_unique<DevServer>();
}

} // namespace devserver
