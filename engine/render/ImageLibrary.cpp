#include "engine/render/ImageLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace engine::imagelib {

namespace {

#ifdef __EMSCRIPTEN__
// The page links every library into its one program.
Api open() {
    return {IMG_LoadPNG_RW, IMG_LoadJPG_RW, IMG_SavePNG_RW};
}
#else
template <class F> bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

Api open() {
    Api api;
    void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        SDL_SetError("SDL_image cannot be opened: %s", why ? why : "?");
        return {};
    }
    if (!find(library, "IMG_LoadPNG_RW", api.loadPng) ||
        !find(library, "IMG_LoadJPG_RW", api.loadJpg) ||
        !find(library, "IMG_SavePNG_RW", api.savePng)) {
        SDL_SetError("SDL_image lacks an entry point this game uses");
        return {};
    }
    return api; // kept open for the rest of the run
}
#endif

} // namespace

const Api* api() {
    static const Api opened = open();
    if (opened.loadPng)
        return &opened;
    // Said again to each caller: the error of the first attempt may be long gone.
    SDL_SetError("SDL_image cannot be opened");
    return nullptr;
}

} // namespace engine::imagelib
