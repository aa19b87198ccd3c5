#pragma once

#include "engine/render/Sprite.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

class Log;

/// Pictures larger than this on either side are refused before decoding.
inline constexpr int kMaxImageSide = 4096;
/// Picture files larger than this are refused unread (downloads are capped below it).
inline constexpr size_t kMaxImageFileBytes = 16u << 20;

struct ImageInfo {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    int width = 0;
    int height = 0;
};

/// Reads the format and size from a PNG or JPEG header; nothing for any other data or a
/// header cut short.
std::optional<ImageInfo> sniffImage(std::span<const uint8_t> bytes);

/// Decodes a PNG or JPEG (told apart by signature; no other decoder is ever tried) into
/// a sprite of the size the data gives. Null, with one log line naming `what`, for data
/// that is not a picture, a picture above kMaxImageSide, or a corrupt one.
std::shared_ptr<Sprite> decodeImage(std::span<const uint8_t> bytes, Log& log,
                                    std::string_view what);

/// Reads and decodes a file; null with a log line when it is missing or unreadable.
std::shared_ptr<Sprite> loadImageFile(const std::filesystem::path& path, Log& log);

} // namespace engine
