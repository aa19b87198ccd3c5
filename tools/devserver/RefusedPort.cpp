/*
 * Binds a loopback socket to a port the kernel picks, reads the port back for the URL and keeps
 * the socket open until destruction.
 */
#include "tools/devserver/RefusedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>

namespace devserver {

RefusedPort::RefusedPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // Saved first because close may change errno; closed here because a constructor that
        // throws never reaches the destructor.
        const int error = errno;
        if (m_fd >= 0)
            ::close(m_fd);
        throw std::system_error(error, std::generic_category(), "RefusedPort");
    }
    m_url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

RefusedPort::~RefusedPort() {
    ::close(m_fd);
}

} // namespace devserver
