/*
 * Encodes a surface as PNG into a byte vector through a custom SDL stream, then passes the
 * finished bytes to the atomic file write. Both stages report through `error` and a false result,
 * and an encoding failure returns before the path is touched.
 */
#include "engine/render/PngFile.h"

#include "engine/core/AtomicWrite.h"
#include "engine/render/ImageLibrary.h"

#include <SDL.h>

#include <vector>

namespace engine {

namespace {

// An SDL stream that appends to a byte vector: the PNG is made whole in memory first, so
// that the file is written as every small file is (engine/core/AtomicWrite.h).
SDL_RWops* memoryWriter(std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return nullptr;
    // The stream borrows the caller's vector, which must outlive it and stay at the same address.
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
        // SDL expects the number of objects written, not bytes: size 4 and count 3 append 12 bytes
        // and return 3.
        return count;
    };
    rw->close = [](SDL_RWops* s) {
        SDL_FreeRW(s);
        return 0;
    };
    rw->type = SDL_RWOPS_UNKNOWN;
    return rw;
}

} // namespace

bool savePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
    std::vector<unsigned char> png;
    SDL_RWops* rw = memoryWriter(png);
    const imagelib::Api* images = imagelib::api();
    // The final 1 hands the stream to savePng to close, so the branch below closes it only when
    // there was no library to call.
    if (!rw || !images || images->savePng(surface, rw, 1) != 0 || png.empty()) {
        if (rw && !images)
            SDL_RWclose(rw);
        error = std::string("cannot encode the picture: ") + SDL_GetError();
        return false;
    }
    const AtomicWrite written = writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    error = written.problem;
    return bool(written);
}

} // namespace engine
