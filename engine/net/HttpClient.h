#pragma once

#include "engine/core/World.h"
#include "engine/net/HttpRequest.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpSettings {
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    /// Bodies beyond this fail the request, whether or not the server declared a length.
    size_t maxBodyBytes = 8u << 20;
    int maxRedirects = 3;
};

/// GET requests over libcurl's multi interface, advanced without blocking at the start
/// of every frame. Only http and https, also on redirects.
class HttpClient final : public Subsystem {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// The world's client; throws MissingReferenceException when none is registered.
    static HttpClient& of(World& world);

    /// Starts a GET. A malformed or non-http(s) address, and a host under ".invalid" (which
    /// never resolves), fail at once, with no request and no name lookup.
    /// `maxBodyBytes` (when not 0) lowers the body cap for this request.
    std::shared_ptr<HttpRequest> get(std::string url, size_t maxBodyBytes = 0);
    /// Ends a request now; it finishes with the error "aborted".
    void abort(HttpRequest& request);
    /// Called with the address of every GET as it is issued (tests read the send order,
    /// which concurrent transfers do not keep on arrival).
    std::function<void(const std::string&)> onRequest;

    void beginFrame() override { poll(); }
    /// Moves every transfer on as far as it can go without waiting.
    void poll();
    /// Waits up to `ms` for network activity, then polls. For tools and tests only: it blocks.
    void waitForActivity(int ms);

    size_t inFlight() const { return m_active.size(); }
    const HttpSettings& settings() const { return m_settings; }
    void setSettings(const HttpSettings& s) { m_settings = s; }

private:
    struct Transfer;
    /// The request for `url` with its body cap set; already finished with the client's error
    /// when the address is refused (not http or https, or a name that cannot resolve).
    std::shared_ptr<HttpRequest> admit(std::string url, size_t maxBodyBytes);
    static size_t writeBody(char* data, size_t size, size_t count, void* user);
    void complete(Transfer& t, int curlCode);

    HttpSettings m_settings;
    void* m_multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> m_active;
};

} // namespace engine
