#include "engine/net/HttpClient.h"

#include "engine/net/Url.h"

#include <algorithm>

// What both back ends (libcurl here, the browser's fetch there) share.
namespace engine {

HttpClient& HttpClient::of(World& world) {
    if (auto* c = world.subsystem<HttpClient>())
        return *c;
    throw MissingReferenceException("No HttpClient is registered with the world");
}

std::shared_ptr<HttpRequest> HttpClient::admit(std::string url, size_t maxBodyBytes) {
    auto request = std::make_shared<HttpRequest>(std::move(url));
    const std::string& address = request->url();
    if (onRequest)
        onRequest(address);
    if (!url::isHttp(address) || address.find('\0') != std::string::npos) {
        request->finish(0, "unsupported address (only http and https are allowed)");
        return request;
    }
    if (std::string host = url::host(address); url::isInvalidName(host)) {
        // Said as it is: nothing was looked up, so "could not resolve" would mislead.
        request->finish(0, "refused without a lookup: " + host +
                               " is under .invalid, which never resolves");
        return request;
    }
    request->m_cap =
        maxBodyBytes ? std::min(maxBodyBytes, m_settings.maxBodyBytes) : m_settings.maxBodyBytes;
    return request;
}

} // namespace engine
