/*
 * Reads a file, a stream or a descriptor whole into memory under a byte cap, giving the bytes or a
 * status with words for the log. Failures return a fresh result, so bytes gathered before the
 * fault are dropped. readBoundedFile checks and opens the path, then readOpen does the reading;
 * the other two readers gather chunks of up to 64 KiB and check the cap after each. Exactly
 * maxBytes passes, one byte more is TooLarge.
 */
#include "engine/core/BoundedRead.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>

namespace engine {

namespace {

BoundedRead failure(BoundedRead::Status status, std::string problem) {
    BoundedRead r;
    r.status = status;
    r.problem = std::move(problem);
    return r;
}

BoundedRead notRegular(mode_t mode) {
    return failure(BoundedRead::Status::NotRegular, specialFileKind(mode) + ", not a regular file");
}

BoundedRead tooLarge(size_t maxBytes) {
    return failure(BoundedRead::Status::TooLarge,
                   "is larger than the " + std::to_string(maxBytes) + " bytes allowed");
}

// Leaves fd open on every path; the caller closes it.
BoundedRead readOpen(int fd, size_t maxBytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failure(BoundedRead::Status::Failed,
                       std::string("cannot be read: ") + std::strerror(errno));
    // Checked again on the open file: the name may have been replaced since it was looked at.
    if (!S_ISREG(st.st_mode))
        return notRegular(st.st_mode);
    if (st.st_size < 0 || uintmax_t(st.st_size) > maxBytes)
        return tooLarge(maxBytes);
    BoundedRead r;
    // The spare byte leaves room for the read that finds the end: a 100-byte file fills 100 of
    // 101, and the next read returns 0.
    r.bytes.resize(size_t(st.st_size) + 1);
    size_t got = 0;
    // Read to the end, not to the stated size: a file that grows meanwhile still meets the cap.
    while (got <= maxBytes) {
        // A read into no room returns 0 and would pass for the end, so a full buffer grows first.
        // With a cap of 100, a file first seen at 40 bytes gets 41, 82, then 101.
        if (got == r.bytes.size())
            r.bytes.resize(std::min(r.bytes.size() * 2, maxBytes + 1));
        ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure(BoundedRead::Status::Failed,
                           std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0)
            break;
        got += size_t(n);
    }
    if (got > maxBytes)
        return tooLarge(maxBytes);
    r.bytes.resize(got);
    r.status = BoundedRead::Status::Ok;
    return r;
}

} // namespace

std::string specialFileKind(unsigned mode) {
    return S_ISDIR(mode)                    ? "is a folder"
           : S_ISFIFO(mode)                 ? "is a named pipe"
           : S_ISCHR(mode) || S_ISBLK(mode) ? "is a device"
           : S_ISSOCK(mode)                 ? "is a socket"
                                            : "is a special file";
}

BoundedRead readBoundedFile(const std::filesystem::path& path, size_t maxBytes) {
    struct stat st {};
    // stat follows links, so a link to a regular file is accepted. ENOTDIR means a parent in the
    // path is not a folder, which counts as missing too.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? failure(BoundedRead::Status::Missing, "does not exist")
                   : failure(BoundedRead::Status::Failed,
                             std::string("cannot be read: ") + std::strerror(errno));
    // Looked at before opening: opening a pipe waits for a writer, and a device may act on it.
    if (!S_ISREG(st.st_mode))
        return notRegular(st.st_mode);
    // O_NONBLOCK keeps the open from waiting if a pipe took the name after the check above.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failure(BoundedRead::Status::Failed,
                       std::string("cannot be read: ") + std::strerror(errno));
    BoundedRead r = readOpen(fd, maxBytes);
    ::close(fd);
    return r;
}

BoundedRead readBoundedStream(std::istream& in, size_t maxBytes) {
    BoundedRead r;
    char chunk[65536];
    // The last, short chunk makes read fail, yet gcount still reports its bytes: 70000 bytes
    // arrive as 65536 and then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        r.bytes.append(chunk, size_t(in.gcount()));
        if (r.bytes.size() > maxBytes)
            return tooLarge(maxBytes);
    }
    // Reaching the end sets the fail bit as well, so only the bad bit tells a real error.
    if (in.bad())
        return failure(BoundedRead::Status::Failed, "cannot be read");
    r.status = BoundedRead::Status::Ok;
    return r;
}

BoundedRead readBoundedInput(int fd, size_t maxBytes, const std::function<bool()>& stopped) {
    // A frame's time: a stop request that came while nothing was written is seen this soon.
    constexpr int kSliceMs = 10;
    BoundedRead r;
    char chunk[65536];
    for (;;) {
        // Asked before every wait, so a steady flow of bytes cannot put off a stop either. An
        // empty function means no stopping.
        if (stopped && stopped())
            return failure(BoundedRead::Status::Stopped, "was cut short by a stop request");
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kSliceMs);
        if (ready < 0 && errno != EINTR)
            return failure(BoundedRead::Status::Failed,
                           std::string("cannot be read: ") + std::strerror(errno));
        // A timeout or an interrupting signal goes round to ask about the stop again.
        if (ready <= 0)
            continue;
        // poll also reports ready when the writer has closed its end; read then gives 0, which
        // ends the loop.
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return failure(BoundedRead::Status::Failed,
                           std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0)
            break;
        r.bytes.append(chunk, size_t(n));
        if (r.bytes.size() > maxBytes)
            return tooLarge(maxBytes);
    }
    r.status = BoundedRead::Status::Ok;
    return r;
}

} // namespace engine
