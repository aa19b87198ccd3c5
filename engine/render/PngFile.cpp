#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// An SDL stream that appends to a byte vector: the PNG is made whole in memory first, so
// that writing the file is one checked loop of our own.
SDL_RWops* memoryWriter(std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return nullptr;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* s) {
        return Sint64(static_cast<std::vector<unsigned char>*>(s->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* s, Sint64, int) { return s->size(s); }; // appends only
    rw->read = [](SDL_RWops*, void*, size_t, size_t) { return size_t(0); };
    rw->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) {
        auto& out = *static_cast<std::vector<unsigned char>*>(s->hidden.unknown.data1);
        const auto* p = static_cast<const unsigned char*>(data);
        out.insert(out.end(), p, p + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* s) {
        SDL_FreeRW(s);
        return 0;
    };
    rw->type = SDL_RWOPS_UNKNOWN;
    return rw;
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes, std::string& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

bool savePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
    std::vector<unsigned char> png;
    SDL_RWops* rw = memoryWriter(png);
    if (!rw || IMG_SavePNG_RW(surface, rw, 1) != 0 || png.empty()) {
        error = std::string("cannot encode the picture: ") + IMG_GetError();
        return false;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool ok = writeAll(fd, png, error);
    // A full disk may only show at the close (network and some local file systems).
    if (::close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    // Only a file this call made or emptied is removed: never a device such as /dev/full.
    if (!ok && regular)
        ::unlink(path.c_str());
    return ok;
}

} // namespace engine
