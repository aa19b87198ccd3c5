#include "engine/app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

/// 0 when locked, else the errno of the attempt (EWOULDBLOCK: another process holds it).
int lockExclusive(int fd) {
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return rc == 0 ? 0 : errno;
}

/// The lock file as an earlier build locks it, or -1 when what stands at its name is not a
/// regular file this process can open (a link, a folder, a pipe; a file it may not read).
/// A read-only descriptor serves where writing is refused (an immutable or foreign file):
/// flock does not need write access.
int openLockFile(const std::filesystem::path& file) {
    // Never inherited: a process the game starts must not keep the folder locked after it.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0)
        fd = ::open(file.c_str(), O_RDONLY | flags);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

} // namespace

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    m_folderFd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int folderError = m_folderFd < 0 ? errno : lockExclusive(m_folderFd);
    if (folderError == EWOULDBLOCK) {
        m_state = State::Taken;
        return;
    }
    m_fileFd = openLockFile(dataDir / kFileName);
    const int fileError = m_fileFd < 0 ? ENOENT : lockExclusive(m_fileFd);
    if (fileError == EWOULDBLOCK)
        m_state = State::Taken;
    else if (folderError == 0 || fileError == 0)
        m_state = State::Held;
    else
        m_problem = std::strerror(folderError);
}

InstanceLock::~InstanceLock() {
    if (m_fileFd >= 0)
        ::close(m_fileFd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

} // namespace engine
