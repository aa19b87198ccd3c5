#pragma once

#include <string>

namespace devserver {

/// A 127.0.0.1 port where nothing listens: a socket bound to it without listen(), so the
/// kernel refuses every connection, and held for the object's life, so that no other
/// program on the machine can take the port and answer in its place.
class RefusedPort final {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    /// "http://127.0.0.1:<port>"
    const std::string& url() const { return m_url; }

private:
    int m_fd = -1;
    std::string m_url;
};

} // namespace devserver
