// HttpClient in the browser: GETs through emscripten_fetch (the page's XMLHttpRequest). The
// browser calls back between frames; the requests finish in the next poll, at the start of a
// frame, as with libcurl. The browser follows redirects itself, only to http and https.

#include "engine/net/HttpClient.h"

#include "engine/net/Url.h"

#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

/// What the browser's callbacks report, read by poll() at the start of a frame.
struct FetchState {
    size_t cap = 0;
    bool finished = false; ///< the browser called back (or the cap was passed)
    bool succeeded = false;
    bool capExceeded = false;
    long status = 0;
    std::string error;
};

FetchState& stateOf(emscripten_fetch_t* f) {
    return *static_cast<FetchState*>(f->userData);
}

void onSuccess(emscripten_fetch_t* f) {
    FetchState& s = stateOf(f);
    s.finished = true;
    s.succeeded = true;
    s.status = f->status;
    if (uint64_t(f->numBytes) > s.cap)
        s.capExceeded = true;
}

void onError(emscripten_fetch_t* f) {
    FetchState& s = stateOf(f);
    s.finished = true;
    s.status = f->status;
    // A status of 0 is a network failure, a refused cross-origin reply or the timeout.
    s.error = f->status == 0 ? std::string("the request failed (network, timeout or refused)")
                             : "HTTP error " + std::to_string(f->status);
}

void onProgress(emscripten_fetch_t* f) {
    FetchState& s = stateOf(f);
    // A declared or delivered length over the cap ends the transfer at the next poll.
    const uint64_t seen = std::max<uint64_t>(f->totalBytes, f->dataOffset + f->numBytes);
    if (!s.finished && seen > s.cap) {
        s.capExceeded = true;
        s.finished = true;
    }
}

// The browser's request of the fetch `id` (emscripten's own table), aborted.
EM_JS(void, abortBrowserRequest, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr)
        xhr.abort();
});

/// Closes a fetch. One still in flight is aborted in the browser first: emscripten_fetch_close
/// alone frees the fetch and leaves the browser's request running, whose reply later writes
/// into the freed fetch and calls back with its freed user data.
void closeFetch(emscripten_fetch_t* f) {
    constexpr unsigned short kDone = 4;
    if (f->readyState != kDone)
        abortBrowserRequest(f->id);
    emscripten_fetch_close(f);
}

} // namespace

struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    emscripten_fetch_t* fetch = nullptr;
    FetchState state;
};

HttpClient::HttpClient(HttpSettings settings) : m_settings(settings) {
    m_multi = nullptr; // each transfer is a fetch of its own: no multi handle here
}

HttpClient::~HttpClient() {
    for (auto& t : m_active) {
        closeFetch(t->fetch);
        t->request->finish(0, "the web client was closed");
    }
    m_active.clear();
}

std::shared_ptr<HttpRequest> HttpClient::get(std::string url, size_t maxBodyBytes) {
    auto request = admit(std::move(url), maxBodyBytes);
    if (request->isDone())
        return request;
    const std::string& address = request->url();
    auto t = std::make_unique<Transfer>();
    t->request = request;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser has one timeout for the whole request; connecting is part of it.
    attr.timeoutMSecs = unsigned(std::max(0, m_settings.totalTimeoutMs));
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    t->state.cap = request->m_cap;
    attr.userData = &t->state;
    t->fetch = emscripten_fetch(&attr, address.c_str());
    if (!t->fetch) {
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
    closeFetch((*it)->fetch);
    request.finish(0, "aborted");
    m_active.erase(it);
}

void HttpClient::poll() {
    // complete() erases from m_active: collect first.
    std::vector<Transfer*> finished;
    for (auto& t : m_active)
        if (t->state.finished)
            finished.push_back(t.get());
    for (Transfer* t : finished)
        complete(*t, 0);
}

void HttpClient::complete(Transfer& t, int) {
    HttpRequest& r = *t.request;
    const FetchState& s = t.state;
    const long status = s.status; // closing a fetch in flight reports it as failed
    std::string error = s.error;
    if (s.capExceeded) {
        r.m_capExceeded = true;
        error = "the response is larger than " + std::to_string(r.m_cap) + " bytes";
    } else if (s.succeeded && (s.status < 200 || s.status > 299)) {
        error = "HTTP error " + std::to_string(s.status);
    } else if (s.succeeded) {
        r.m_body.assign(t.fetch->data, size_t(t.fetch->numBytes));
    }
    closeFetch(t.fetch);
    r.finish(status, std::move(error));
    std::erase_if(m_active, [&](auto& p) { return p.get() == &t; });
}

void HttpClient::waitForActivity(int) {
    // A page cannot block for the network: replies arrive between frames.
    poll();
}

} // namespace engine
