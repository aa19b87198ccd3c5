// The page's icons, drawn at build time by the game itself: a small program over the game's
// app, run under Node, that shows a scene of the game's art (a wooden plank held by two
// screws on the sky of its screens), takes a headless frame and writes the square of it in
// the sizes the page names (icon-192.png, icon-512.png, apple-touch-icon.png, favicon.ico).
//   node tarvelo_icons.js FOLDER

#include "app/App.h"
#include "content/ScreenKit.h"
#include "content/art/Wood.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/PngFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

namespace {

namespace kit = content::kit;
namespace colour = content::kit::colour;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

/// The art sits inside the middle 80 % of the square, where a round or squircle mask of the
/// phone's home screen leaves it whole.
void buildIconScene(engine::World& world) {
    engine::GameObject& canvas = world.createObject("Canvas");
    canvas.add<engine::Canvas>();
    kit::cover(world, "Background", canvas, colour::sky);
    kit::box(world, "Glow", canvas, {540, 960}, {900, 900}, colour::white).sprite =
        kit::glowSprite(900, {1, 1, 1, 0.22f});
    kit::box(world, "PlankShadow", canvas, {552, 978}, {780, 280}, {0, 0, 0, 0.25f}, 56);
    engine::Image& plank =
        kit::box(world, "Plank", canvas, {540, 960}, {780, 280}, {0.93f, 0.66f, 0.38f, 1}, 56);
    plank.sprite = content::art::makeWoodTexture(7, 390, 140);
    for (float x : {340.f, 740.f}) {
        kit::box(world, "ScrewShadow", canvas, {x + 8, 972}, {150, 150}, {0, 0, 0, 0.3f}, 75)
            .sprite = kit::discSprite(150, {0, 0, 0, 0.3f}, {0, 0, 0, 0.3f});
        kit::box(world, "Screw", canvas, {x, 960}, {150, 150}, colour::white, 75).sprite =
            kit::discSprite(150, {0.82f, 0.84f, 0.88f, 1}, {0.45f, 0.48f, 0.53f, 1});
        kit::box(world, "SlotA", canvas, {x, 960}, {96, 22}, {0.3f, 0.32f, 0.36f, 1}, 8);
        kit::box(world, "SlotB", canvas, {x, 960}, {22, 96}, {0.3f, 0.32f, 0.36f, 1}, 8);
    }
}

/// `side` x `side` pixels averaged from the square at (x0, y0) of `from`, `size` across.
SurfacePtr scaledSquare(SDL_Surface* from, int x0, int y0, int size, int side) {
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32),
                   SDL_FreeSurface);
    const auto* src = static_cast<const uint8_t*>(from->pixels);
    auto* dst = static_cast<uint8_t*>(out->pixels);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int sx0 = x0 + x * size / side, sx1 = x0 + (x + 1) * size / side;
            const int sy0 = y0 + y * size / side, sy1 = y0 + (y + 1) * size / side;
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += src[sy * from->pitch + sx * 4 + c];
            const uint32_t n = uint32_t((sx1 - sx0) * (sy1 - sy0));
            for (int c = 0; c < 4; ++c)
                dst[y * out->pitch + x * 4 + c] = uint8_t((sum[c] + n / 2) / n);
        }
    return out;
}

/// An .ico holding one PNG, as every browser reads it.
bool writeIco(const std::filesystem::path& png, int side, const std::filesystem::path& ico) {
    std::ifstream in(png, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto u16 = [](uint32_t v) { return std::string{char(v & 0xff), char(v >> 8 & 0xff)}; };
    const auto u32 = [&](uint32_t v) { return u16(v & 0xffff) + u16(v >> 16); };
    std::ofstream out(ico, std::ios::binary);
    out << u16(0) << u16(1) << u16(1);                    // an icon file with one image
    out << char(side) << char(side) << char(0) << char(0) // size, no palette
        << u16(1) << u16(32) << u32(uint32_t(bytes.size())) << u32(6 + 16);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

int writeIcons(const std::filesystem::path& folder, const std::filesystem::path& frameFile) {
    SurfacePtr loaded(IMG_Load(frameFile.string().c_str()), SDL_FreeSurface);
    if (!loaded) {
        std::cerr << "icons: cannot read the frame: " << IMG_GetError() << "\n";
        return 1;
    }
    SurfacePtr frame(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                     SDL_FreeSurface);
    const int size = std::min(frame->w, frame->h);
    const int x0 = (frame->w - size) / 2, y0 = (frame->h - size) / 2;
    const struct {
        const char* name;
        int side;
    } icons[] = {{"icon-512.png", 512},
                 {"icon-192.png", 192},
                 {"apple-touch-icon.png", 180},
                 {"favicon-32.png", 32}};
    for (const auto& icon : icons) {
        std::string error;
        if (!engine::savePngFile(scaledSquare(frame.get(), x0, y0, size, icon.side).get(),
                                 (folder / icon.name).string(), error)) {
            std::cerr << "icons: " << icon.name << ": " << error << "\n";
            return 1;
        }
    }
    const bool ico = writeIco(folder / "favicon-32.png", 32, folder / "favicon.ico");
    std::filesystem::remove(folder / "favicon-32.png");
    if (!ico)
        std::cerr << "icons: favicon.ico could not be written\n";
    return ico ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: node tarvelo_icons.js FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    const std::filesystem::path work = folder / "icon-work";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    std::ofstream(work / "icon.script")
        << "wait 0.1\nscreenshot " << (work / "frame.png").string() << "\n";
    app::Options options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = work / "data";
    options.scriptFile = work / "icon.script";
    int status = 0;
    {
        const auto scenes = [](engine::World& w) { w.registerScene("Icon", buildIconScene); };
        app::App game(options, std::cout, std::cerr, {scenes, "Icon"});
        auto start = game.init();
        status = start ? *start : game.iterate().value_or(0);
        game.quit();
    }
    if (status == 0)
        status = writeIcons(folder, work / "frame.png");
    std::filesystem::remove_all(work);
    return status;
}
