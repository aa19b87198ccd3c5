#pragma once

#include <cstdint>
#include <string>

namespace devserver {

/// An uncompressed RGBA PNG of the given size: a diagonal two-colour pattern seeded by
/// `seed`, so each app gets a picture of its own.
std::string makePng(int width, int height, uint32_t seed);

} // namespace devserver
