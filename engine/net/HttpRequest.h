#pragma once

#include "engine/time/Routine.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

/// One GET, in flight or finished; shared by the client and whoever waits on it.
class HttpRequest final : public std::enable_shared_from_this<HttpRequest> {
public:
    explicit HttpRequest(std::string url) : m_url(std::move(url)) {}

    const std::string& url() const { return m_url; }
    bool isDone() const { return m_done; }
    /// True once the transfer has finished with a 2xx status.
    bool ok() const { return m_done && m_error.empty(); }
    /// The HTTP status, 0 when no response arrived.
    long status() const { return m_status; }
    const std::string& body() const { return m_body; }
    /// Why the request failed (transport error, error status, size cap); empty when ok.
    const std::string& error() const { return m_error; }

    /// Awaitable from a routine: `co_await request->done();` resumes the frame after it ends.
    WaitUntil done() {
        return WaitUntil([self = shared_from_this()] { return self->m_done; });
    }

private:
    friend class HttpClient;
    void finish(long status, std::string error) {
        m_status = status;
        m_error = std::move(error);
        m_done = true;
    }

    std::string m_url;
    std::string m_body;
    std::string m_error;
    long m_status = 0;
    size_t m_cap = 0;
    bool m_capExceeded = false;
    bool m_done = false;
};

} // namespace engine
