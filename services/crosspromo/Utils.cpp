#include "services/crosspromo/Utils.h"

#include "engine/app/AppInfo.h"
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uintmax_t kMaxPictureBytes = 16u << 20;

std::filesystem::path dataDir(engine::World& world) {
    return engine::AppInfo::of(world).dataDir();
}

std::shared_ptr<engine::Sprite> decode(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw)
        return nullptr;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded)
        return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return nullptr;
    auto sprite = engine::Sprite::make(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(sprite->pixel(0, y),
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return sprite;
}

} // namespace

std::filesystem::path Utils::GetSettingsFilePath(engine::World& world, InHouse kind) {
    return dataDir(world) / (std::string(inHouseName(kind)) + "_MoreApps.json");
}

bool Utils::ConfigFileExists(engine::World& world, InHouse kind) {
    std::error_code ec;
    return std::filesystem::is_regular_file(GetSettingsFilePath(world, kind), ec);
}

std::filesystem::path Utils::GetImagePath(engine::World& world, InHouse kind,
                                          const std::string& id) {
    if (!isValidAppId(id))
        return {};
    return dataDir(world) / (std::string(inHouseName(kind)) + "Image" + id + ".png");
}

std::shared_ptr<engine::Sprite> Utils::LoadPNG(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec) ||
        std::filesystem::file_size(path, ec) > kMaxPictureBytes)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes);
}

std::shared_ptr<engine::Sprite>
Utils::SpriteFromTex2d(const std::shared_ptr<engine::Sprite>& picture) {
    if (!picture)
        return nullptr;
    return std::make_shared<engine::Sprite>(*picture);
}

std::shared_ptr<engine::Sprite> Utils::GetSprite(const std::filesystem::path& path) {
    return SpriteFromTex2d(LoadPNG(path));
}

std::shared_ptr<engine::Sprite> Utils::GetPromoSprite(engine::World& world, InHouse kind,
                                                      const std::string& id) {
    return GetSprite(GetImagePath(world, kind, id));
}

bool Utils::isValidAppId(const std::string& id) {
    if (id.empty() || id.size() > 128 || id.front() == '.' || id.back() == '.')
        return false;
    char previous = 0;
    for (char c : id) {
        bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word && !(c == '.' && previous != '.'))
            return false;
        previous = c;
    }
    return true;
}

bool Utils::looksLikePicture(const std::string& bytes) {
    static const std::string png("\x89PNG\r\n\x1a\n", 8);
    return bytes.compare(0, png.size(), png) == 0 ||
           (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0);
}
