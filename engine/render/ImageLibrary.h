#pragma once

struct SDL_RWops;
struct SDL_Surface;

// SDL_image, opened the first time a picture is decoded or encoded: a start that shows none
// (most do) does not pay for loading it and its codecs' libraries.
namespace engine::imagelib {

struct Api {
    SDL_Surface* (*loadPng)(SDL_RWops*) = nullptr;
    SDL_Surface* (*loadJpg)(SDL_RWops*) = nullptr;
    int (*savePng)(SDL_Surface*, SDL_RWops*, int freeDst) = nullptr;
};

/// The library's entry points, opened once; null when it cannot be opened (SDL_GetError says
/// why).
const Api* api();

} // namespace engine::imagelib
