/*
 * Takes an flock on a file in the data folder without waiting and keeps the descriptor open, since
 * closing it releases the lock.
 */
#include "engine/app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) {
    std::error_code ec;
    // An error here is not reported: the open below then fails and supplies the reason.
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path file = dataDir / kFileName;
    // Never inherited: a process the game starts must not keep the folder locked after it.
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_problem = std::strerror(errno);
        return;
    }
    int rc;
    // A signal can interrupt the call, so EINTR means try again.
    while ((rc = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0)
        m_state = State::Held;
    else if (errno == EWOULDBLOCK)
        m_state = State::Taken;
    else
        m_problem = std::strerror(errno);
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace engine
