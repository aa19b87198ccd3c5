#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

/// Writes the surface as a PNG file. Every write and the close are checked: on any failure
/// (no space, a device that takes nothing, a missing folder) `error` says why, a partial file
/// is removed (a device or other non-regular file is left alone) and the result is false.
bool savePngFile(SDL_Surface* surface, const std::string& path, std::string& error);

} // namespace engine
