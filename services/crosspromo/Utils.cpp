/*
 * Builds the data-folder paths of the cross-promotion files and turns picture files into sprites.
 * GetPromoSprite runs the whole chain: GetImagePath checks the id, LoadPNG decodes the file and
 * SpriteFromTex2d copies the result. A refused id travels on as an empty path and comes out as a
 * null sprite, so a caller needs one null check.
 */
#include "services/crosspromo/Utils.h"

#include "engine/app/AppInfo.h"
#include "engine/render/Sprite.h"

#include "engine/core/World.h"
#include "engine/image/ImageDecoder.h"

#include <span>

namespace {

std::filesystem::path dataDir(engine::World& world) {
    return engine::AppInfo::of(world).dataDir();
}

} // namespace

std::filesystem::path Utils::GetSettingsFilePath(engine::World& world, InHouse kind) {
    return dataDir(world) / (std::string(inHouseName(kind)) + "_MoreApps.json");
}

bool Utils::ConfigFileExists(engine::World& world, InHouse kind) {
    // With an error_code the query reports a filesystem error as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(GetSettingsFilePath(world, kind), ec);
}

std::filesystem::path Utils::GetImagePath(engine::World& world, InHouse kind,
                                          const std::string& id) {
    // The id becomes part of a file name, so it is checked before any path is built. "../x" fails
    // on its first character, while "com.example.other" with Icon gives
    // "IconImagecom.example.other.png".
    if (!isValidAppId(id))
        return {};
    return dataDir(world) / (std::string(inHouseName(kind)) + "Image" + id + ".png");
}

std::shared_ptr<engine::Sprite> Utils::LoadPNG(const std::filesystem::path& path,
                                               engine::Log& log) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return nullptr;
    return engine::loadImageFile(path, log);
}

std::shared_ptr<engine::Sprite>
Utils::SpriteFromTex2d(const std::shared_ptr<engine::Sprite>& picture) {
    if (!picture)
        return nullptr;
    return std::make_shared<engine::Sprite>(*picture);
}

std::shared_ptr<engine::Sprite> Utils::GetSprite(const std::filesystem::path& path,
                                                 engine::Log& log) {
    return SpriteFromTex2d(LoadPNG(path, log));
}

std::shared_ptr<engine::Sprite> Utils::GetPromoSprite(engine::World& world, InHouse kind,
                                                      const std::string& id) {
    return GetSprite(GetImagePath(world, kind, id), world.log());
}

bool Utils::isValidAppId(const std::string& id) {
    // Android's form: two or more segments, each a letter followed by letters, digits or "_".
    if (id.empty() || id.size() > 128)
        return false;
    size_t segments = 0;
    // True while the current segment still lacks its first letter: at the beginning and right
    // after a dot. That is how "a..b" and ".a" are refused.
    bool segmentStart = true;
    for (char c : id) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool word = letter || (c >= '0' && c <= '9') || c == '_';
        if (c == '.') {
            if (segmentStart)
                return false;
            segmentStart = true;
        } else if (segmentStart ? !letter : !word) {
            return false;
        } else if (segmentStart) {
            segmentStart = false;
            ++segments;
        }
    }
    // A trailing dot leaves segmentStart set, so "com.game." fails although it counted two
    // segments; "game" fails because it has one.
    return !segmentStart && segments >= 2;
}

bool Utils::looksLikePicture(const std::string& bytes) {
    auto info =
        engine::sniffImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // An unrecognised header gives an empty info, and the short circuit then keeps its sizes from
    // being read. A side of exactly kMaxImageSide still passes.
    return info && info->width > 0 && info->height > 0 && info->width <= engine::kMaxImageSide &&
           info->height <= engine::kMaxImageSide;
}
