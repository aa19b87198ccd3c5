#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Log;

/// The UI's typeface (DejaVu Sans) opened through SDL2_ttf at the pixel sizes asked for.
/// Without a font file every lookup returns null and one error line is logged.
class Fonts final {
public:
    /// `path` overrides the search (the "FontPath" setting); empty: search the system's data
    /// folders for DejaVu Sans.
    Fonts(Log& log, std::filesystem::path path = {});
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool available() const { return !m_regular.empty(); }
    const std::filesystem::path& path() const { return m_regular; }
    /// The font at `pixelSize` (clamped to 4..512), or null without a font file.
    TTF_Font* get(int pixelSize, bool bold);

    /// DejaVu Sans in the system's data folders (XDG_DATA_DIRS), or empty.
    static std::filesystem::path findDefault();
    /// Font files larger than this are refused unread.
    static constexpr size_t kMaxFontBytes = 32u << 20;

private:
    Log& m_log;
    std::filesystem::path m_regular;
    std::filesystem::path m_bold;
    std::string m_regularBytes; // the fonts read from these for as long as they are open
    std::string m_boldBytes;
    std::map<std::pair<int, bool>, TTF_Font*> m_fonts;
    bool m_ttf = false;
};

} // namespace engine
