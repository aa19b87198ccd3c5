#pragma once

#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A stretch of text in one style.
struct TextRun {
    std::string text;
    Color color;
    float size = 48;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

using TextLine = std::vector<TextRun>;

/// Splits text into lines of styled runs. With `rich`, the tags <color=#rrggbb>,
/// <color=#rrggbbaa>, <color=name>, <size=N>, <b> and <i> (italic is drawn upright) and
/// their closing tags change the style; a tag that does not parse stays as literal text.
std::vector<TextLine> parseRichText(std::string_view text, bool rich, Color color, float size,
                                    bool bold);

/// Parses "#rgb", "#rrggbb", "#rrggbbaa" or a basic colour name; false when it is none.
bool parseColor(std::string_view s, Color& out);

} // namespace engine
