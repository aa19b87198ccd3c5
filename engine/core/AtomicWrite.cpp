#include "engine/core/AtomicWrite.h"

#include "engine/core/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

/// The step is named where a full disk is not the first guess.
AtomicWrite failed(const char* step, int error) {
    std::string why = std::string("cannot be written: ") + std::strerror(error);
    return {*step ? why + " (at the " + step + ")" : why};
}

/// Why `path` may not be written: something other than a regular file is there.
AtomicWrite refuseSpecial(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return {specialFileKind(st.st_mode) + ", not a regular file"};
    return {};
}

/// Opens for writing without blocking on a pipe or following a link, and only a regular file.
int openRegular(const std::filesystem::path& path, int flags, AtomicWrite& result) {
    const int fd =
        ::open(path.c_str(),
               flags | O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        result = failed("", errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = {"cannot be written: " + path.filename().string() + " " +
                  specialFileKind(st.st_mode) + ", not a regular file"};
        ::close(fd);
        return -1;
    }
    return fd;
}

/// Writes every byte; `done` counts those that went in.
AtomicWrite writeAll(int fd, std::string_view bytes, size_t& done) {
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed("", errno);
        if (n == 0)
            return failed("", EIO);
        done += size_t(n);
    }
    return {};
}

/// Makes the rename itself durable. Some file systems cannot sync a folder (EINVAL): the
/// file is in place either way, so this never fails the write.
void syncFolder(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

/// Closes, keeping the first failure: a full disk may only show at the close.
AtomicWrite closeChecked(int fd, AtomicWrite result) {
    if (::close(fd) != 0 && result)
        result = failed("close", errno);
    return result;
}

} // namespace

AtomicWrite writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                Durability durability) {
    if (AtomicWrite refused = refuseSpecial(path); !refused)
        return refused;
    const std::filesystem::path side = path.string() + ".part";
    // The side file's name is ours: whatever else stands there (a pipe, a link, a folder
    // with all it holds) goes, or it would fail every write of this file for good.
    struct stat st {};
    if (::lstat(side.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::error_code ec;
        std::filesystem::remove_all(side, ec);
    }
    AtomicWrite result;
    const int fd = openRegular(side, O_TRUNC, result);
    if (fd < 0)
        return result;
    size_t done = 0;
    result = writeAll(fd, bytes, done);
    if (result && durability == Durability::Kept && ::fsync(fd) != 0)
        result = failed("sync", errno);
    result = closeChecked(fd, std::move(result));
    if (result && ::rename(side.c_str(), path.c_str()) != 0)
        result = failed("rename", errno);
    if (!result) {
        ::unlink(side.c_str());
        return result;
    }
    if (durability == Durability::Kept)
        syncFolder(path);
    return result;
}

AtomicWrite appendToFile(const std::filesystem::path& path, std::string_view bytes) {
    if (AtomicWrite refused = refuseSpecial(path); !refused)
        return refused;
    AtomicWrite result;
    const int fd = openRegular(path, O_APPEND, result);
    if (fd < 0)
        return result;
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    size_t done = 0;
    result = writeAll(fd, bytes, done);
    // Half a record would join the next one into a line no reader can parse.
    if (!result && done > 0 && sized && ::ftruncate(fd, st.st_size) != 0)
        result.problem += "; the cut record stays";
    return closeChecked(fd, std::move(result));
}

} // namespace engine
