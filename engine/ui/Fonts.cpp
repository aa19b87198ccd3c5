/*
 * Loads a regular font file and, if present, its bold sibling into memory, then opens and caches a
 * TTF_Font for each size and weight requested. The constructor sets m_regular only after the file
 * is read and SDL_ttf has started, so available() stays false after any earlier failure and get()
 * returns null.
 */
#include "engine/ui/Fonts.h"

#include "engine/core/BoundedRead.h"
#include "engine/core/Log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

fs::path Fonts::findDefault() {
    const char* env = std::getenv("XDG_DATA_DIRS");
    // An unset or empty variable falls back to the two usual folders. They are searched in order
    // and the first match wins.
    std::string dirs = env && *env ? env : "/usr/local/share:/usr/share";
    std::stringstream ss(dirs);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        if (dir.empty())
            continue;
        for (const char* sub : {"fonts/truetype/dejavu/DejaVuSans.ttf",
                                "fonts/dejavu/DejaVuSans.ttf", "fonts/TTF/DejaVuSans.ttf"}) {
            fs::path p = fs::path(dir) / sub;
            // With an error code, an unreadable folder counts as no match and does not throw.
            std::error_code ec;
            if (fs::is_regular_file(p, ec))
                return p;
        }
    }
    return {};
}

Fonts::Fonts(Log& log, fs::path path) : m_log(log) {
    if (path.empty())
        path = findDefault();
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        m_log.error("Fonts: no font file found" +
                    (path.empty() ? std::string() : " at \"" + path.string() + "\"") +
                    "; text is not drawn (set \"FontPath\")");
        return;
    }
    // Read once, bounded, and opened from memory at each size: the file is never read again.
    BoundedRead regular = readBoundedFile(path, kMaxFontBytes);
    if (!regular) {
        m_log.error("Fonts: the font file \"" + path.string() + "\" " + regular.problem +
                    "; text is not drawn (set \"FontPath\")");
        return;
    }
    if (TTF_Init() != 0) {
        m_log.error(std::string("Fonts: SDL_ttf failed to start: ") + TTF_GetError());
        return;
    }
    // Records that TTF_Init succeeded, so the destructor calls TTF_Quit only then.
    m_ttf = true;
    m_regular = path;
    m_regularBytes = std::move(regular.bytes);
    // "DejaVuSans.ttf" leads to "DejaVuSans-Bold.ttf" in the same folder. Failing to read it is
    // not an error, as get() then emboldens the regular face.
    fs::path bold =
        path.parent_path() / (path.stem().string() + "-Bold" + path.extension().string());
    if (BoundedRead read = readBoundedFile(bold, kMaxFontBytes)) {
        m_bold = bold;
        m_boldBytes = std::move(read.bytes);
    }
}

Fonts::~Fonts() {
    // Fonts must be closed before TTF_Quit, and while the byte strings they read from still exist.
    for (auto& [key, font] : m_fonts)
        if (font)
            TTF_CloseFont(font);
    if (m_ttf)
        TTF_Quit();
}

TTF_Font* Fonts::get(int pixelSize, bool bold) {
    if (!available())
        return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second;
    bool boldFile = bold && !m_bold.empty();
    const std::string& bytes = boldFile ? m_boldBytes : m_regularBytes;
    // Wraps the bytes without copying them. The size fits an int because kMaxFontBytes is 32 MiB.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 hands rw to SDL_ttf, which frees it even when opening fails.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!f)
        m_log.error(std::string("Fonts: cannot open font: ") + TTF_GetError());
    else if (bold && !boldFile)
        TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // A failed open is cached as null too, so each size and weight logs its error only once.
    m_fonts[key] = f;
    return f;
}

} // namespace engine
