/*
 * Runs GET requests side by side on curl's multi interface. get starts a transfer, and poll must
 * be called repeatedly to move it on; body bytes arrive in writeBody. A Transfer in m_active holds
 * the curl handle and shares the request until complete, abort or the destructor removes the
 * handle, frees it and finishes the request. Each request has a cap on its body, and a response
 * that passes it ends with an error and an empty body.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace engine {

// curl keeps raw pointers to this struct and its buffer, so it is held by unique_ptr and stays put
// when m_active grows.
struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t HttpClient::writeBody(char* data, size_t size, size_t count, void* user) {
    auto& request = *static_cast<HttpRequest*>(user);
    size_t n = size * count;
    // Checked here as well: curl's own size limit does not stop bodies without a length.
    if (request.m_body.size() + n > request.m_cap) {
        request.m_capExceeded = true;
        return 0; // makes curl fail the transfer with a write error
    }
    // Grown by hand, or doubling could reserve up to twice the cap for a body near it: each
    // step at least doubles (so the library adds no growth of its own) and the last step is
    // the cap itself.
    std::string& body = request.m_body;
    if (body.size() + n > body.capacity()) {
        // With a cap of 1000 and a full buffer of 200, 100 more bytes reserve 400; the next step
        // wants at least 800, above half the cap, and reserves 1000.
        const size_t want = std::max(body.size() + n, 2 * body.capacity());
        body.reserve(want > request.m_cap / 2 ? request.m_cap : want);
    }
    body.append(data, n);
    return n;
}

namespace {

CURLM* multi(void* m) {
    return static_cast<CURLM*>(m);
}

} // namespace

HttpClient::HttpClient(HttpSettings settings) : m_settings(settings) {
    static std::once_flag once;
    // curl's global set-up is needed once per process, however many clients are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& t : m_active) {
        // curl wants a handle taken out of the multi handle before it is freed, and the multi
        // handle cleaned up last.
        curl_multi_remove_handle(multi(m_multi), t->easy);
        curl_easy_cleanup(t->easy);
        t->request->finish(0, "the web client was closed");
    }
    m_active.clear();
    curl_multi_cleanup(multi(m_multi));
}

std::shared_ptr<HttpRequest> HttpClient::get(std::string url, size_t maxBodyBytes) {
    auto request = admit(std::move(url), maxBodyBytes);
    // A request that admit has already finished is returned as it is, and no transfer starts.
    if (request->isDone())
        return request;
    const std::string& address = request->url();
    auto t = std::make_unique<Transfer>();
    t->request = request;
    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, address.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same protocols, so a server cannot send the client on to a file:
    // address.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(m_settings.maxRedirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(m_settings.totalTimeoutMs));
    // Ends the transfer early when the announced length is above the cap; writeBody covers the
    // rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request->m_cap));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Tarvelo");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // poll gets the Transfer back from the handle through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(multi(m_multi), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        request->finish(0, "the request could not be started");
        return request;
    }
    m_active.push_back(std::move(t));
    return request;
}

void HttpClient::abort(HttpRequest& request) {
    auto it = std::find_if(m_active.begin(), m_active.end(),
                           [&](auto& t) { return t->request.get() == &request; });
    if (it == m_active.end())
        return;
    curl_multi_remove_handle(multi(m_multi), (*it)->easy);
    curl_easy_cleanup((*it)->easy);
    // Before the erase, since the entry may hold the last reference to the request.
    request.finish(0, "aborted");
    m_active.erase(it);
}

void HttpClient::poll() {
    if (m_active.empty())
        return;
    int running = 0;
    curl_multi_perform(multi(m_multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi(m_multi), &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // The result is passed by value, as the message does not outlive the removal of its handle
        // in complete.
        if (t)
            complete(*t, msg->data.result);
    }
}

void HttpClient::complete(Transfer& t, int curlCode) {
    HttpRequest& r = *t.request;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    // The flag is tested first: a body cut off by writeBody arrives here as a plain write error,
    // whose text would not name the cap.
    if (r.m_capExceeded || curlCode == CURLE_FILESIZE_EXCEEDED) {
        error = "the response is larger than " + std::to_string(r.m_cap) + " bytes";
        std::string().swap(r.m_body); // the refused part is let go now, not with the request
    } else if (curlCode != CURLE_OK) {
        error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(CURLcode(curlCode));
    } else if (status < 200 || status > 299) {
        error = "HTTP error " + std::to_string(status);
    }
    curl_multi_remove_handle(multi(m_multi), t.easy);
    curl_easy_cleanup(t.easy);
    r.finish(status, std::move(error));
    // Comes last, because it destroys t and may destroy r with it.
    std::erase_if(m_active, [&](auto& p) { return p.get() == &t; });
}

void HttpClient::waitForActivity(int ms) {
    // Waits at most `ms` for network activity; with no transfers it returns at once, without the
    // wait.
    if (!m_active.empty())
        curl_multi_poll(multi(m_multi), nullptr, 0, ms, nullptr);
    poll();
}

} // namespace engine
