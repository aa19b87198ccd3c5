// levelsheets: tiles the start screens of the levels, in level order, into contact sheets of
// fifty levels each, every tile marked with its level number, so that a run of levels is
// reviewed by looking.
//   levelsheets OUT_PREFIX FIRST_LEVEL SHOT.png...
// writes OUT_PREFIX_001-050.png and so on; a missing shot leaves its tile grey.
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 10, kPerSheet = 50;
constexpr int kTileW = 162, kTileH = 288, kGap = 5;

// Digits 3 wide and 5 high, a row of bits each.
constexpr unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void fill(SDL_Surface* s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, r, g, b));
}

// The number in white on a dark label at the tile's top left.
void label(SDL_Surface* s, int x, int y, int number) {
    const std::string text = std::to_string(number);
    constexpr int kDot = 3;
    fill(s, x, y, int(text.size()) * 4 * kDot + kDot, 7 * kDot, 20, 20, 30);
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[text[i] - '0'][row] & (4 >> col))
                    fill(s, x + kDot + int(i) * 4 * kDot + col * kDot, y + kDot + row * kDot, kDot,
                         kDot, 255, 255, 255);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: levelsheets OUT_PREFIX FIRST_LEVEL SHOT.png...\n");
        return 2;
    }
    const std::string prefix = argv[1];
    const int first = std::atoi(argv[2]);
    const std::vector<std::string> shots(argv + 3, argv + argc);
    int status = 0;
    for (size_t start = 0; start < shots.size(); start += kPerSheet) {
        const int count = int(std::min<size_t>(kPerSheet, shots.size() - start));
        const int rows = (count + kColumns - 1) / kColumns;
        SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kColumns * (kTileW + kGap) + kGap,
                                                            rows * (kTileH + kGap) + kGap, 32,
                                                            SDL_PIXELFORMAT_RGB888);
        fill(sheet, 0, 0, sheet->w, sheet->h, 235, 235, 235);
        for (int k = 0; k < count; ++k) {
            const int x = kGap + (k % kColumns) * (kTileW + kGap);
            const int y = kGap + (k / kColumns) * (kTileH + kGap);
            SDL_Rect to{x, y, kTileW, kTileH};
            if (SDL_Surface* shot = IMG_Load(shots[start + size_t(k)].c_str())) {
                SDL_BlitScaled(shot, nullptr, sheet, &to);
                SDL_FreeSurface(shot);
            } else {
                fill(sheet, x, y, kTileW, kTileH, 150, 150, 150);
            }
            label(sheet, x + 4, y + 4, first + int(start) + k);
        }
        char name[64];
        const int a = first + int(start), b = a + count - 1;
        std::snprintf(name, sizeof name, "_%03d-%03d.png", a, b);
        std::string error;
        if (!engine::savePngFile(sheet, prefix + name, error)) {
            std::fprintf(stderr, "levelsheets: %s%s: %s\n", prefix.c_str(), name, error.c_str());
            status = 1;
        }
        SDL_FreeSurface(sheet);
    }
    return status;
}
