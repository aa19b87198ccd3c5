#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

/// Writes the surface as a PNG file, whole or not at all (writeFileAtomically): on any
/// failure (no space, a missing folder, a device or pipe at the path) `error` says why, the
/// earlier file is as it was and the result is false.
bool savePngFile(SDL_Surface* surface, const std::string& path, std::string& error);

} // namespace engine
