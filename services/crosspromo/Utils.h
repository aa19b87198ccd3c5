#pragma once

#include "services/crosspromo/InHouse.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Log;
class World;
struct Sprite;
} // namespace engine

// Paths and pictures of the cross-promotion files in the data folder.
class Utils final {
public:
    Utils() = delete;

    /// Data folder / (<kind> + "_MoreApps.json").
    static std::filesystem::path GetSettingsFilePath(engine::World& world, InHouse kind);
    static bool ConfigFileExists(engine::World& world, InHouse kind);
    /// Data folder / (<kind> + "Image" + id + ".png"); empty for an id that is not of the
    /// package-identifier form, so no path can leave the data folder.
    static std::filesystem::path GetImagePath(engine::World& world, InHouse kind,
                                              const std::string& id);
    /// The file decoded (PNG or JPEG), or null when it is missing (silently) or not a
    /// picture (one log line).
    static std::shared_ptr<engine::Sprite> LoadPNG(const std::filesystem::path& path,
                                                   engine::Log& log);
    /// A fresh copy of the picture's pixels; null stays null.
    static std::shared_ptr<engine::Sprite>
    SpriteFromTex2d(const std::shared_ptr<engine::Sprite>& picture);
    static std::shared_ptr<engine::Sprite> GetSprite(const std::filesystem::path& path,
                                                     engine::Log& log);
    static std::shared_ptr<engine::Sprite> GetPromoSprite(engine::World& world, InHouse kind,
                                                          const std::string& id);

    /// A package identifier: two or more segments joined by ".", each a letter followed by
    /// letters, digits and "_"; at most 128 characters.
    static bool isValidAppId(const std::string& id);
    /// Has the header of a PNG or JPEG of a size the decoder accepts.
    static bool looksLikePicture(const std::string& bytes);
};
