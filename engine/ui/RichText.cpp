/*
 * Turns marked-up text into lines of styled runs. parseRichText walks the string once and keeps a
 * stack of styles whose top entry applies to the next piece of text. applyTag pushes a full copy
 * of the top style for an opening tag and pops it for the matching closing tag, so nested tags
 * restore what surrounded them. A tag that applyTag refuses takes the plain-text path and is shown
 * as typed. The stack is not reset at a line break, so a style can span several lines.
 */
#include "engine/ui/RichText.h"
#include "engine/core/CharConv.h"
#include "engine/core/Hex.h"

#include <charconv>
#include <cstdlib>

namespace engine {

bool parseColor(std::string_view s, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static constexpr Named names[] = {
        {"black", {0, 0, 0, 1}},      {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},          {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"lime", {0, 1, 0, 1}},
    };
    if (s.empty())
        return false;
    if (s[0] != '#') {
        for (auto& n : names)
            if (s == n.name) {
                out = n.c;
                return true;
            }
        return false;
    }
    s.remove_prefix(1);
    if (s.size() != 3 && s.size() != 6 && s.size() != 8)
        return false;
    int d[8];
    // Every digit is checked before `out` is written, so a failed parse leaves the caller's colour
    // as it was.
    for (size_t i = 0; i < s.size(); ++i)
        if ((d[i] = engine::hexDigitValue(s[i])) < 0)
            return false;
    auto byte = [&](size_t i) { return float(d[i] * 16 + d[i + 1]) / 255.f; };
    if (s.size() == 3) {
        // d * 17 equals d * 16 + d, the digit doubled: in "#f80" the 8 becomes 136, as in
        // "#ff8800".
        out = {float(d[0] * 17) / 255.f, float(d[1] * 17) / 255.f, float(d[2] * 17) / 255.f, 1};
    } else {
        out = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.f};
    }
    return true;
}

namespace {

struct Style {
    Color color;
    float size;
    bool bold;
};

enum class Tag { None, Color, Size, Bold, Italic };

/// Applies `tag` (the text between < and >) to the style stack; false when not a tag.
bool applyTag(std::string_view tag, std::vector<std::pair<Tag, Style>>& stack) {
    bool closing = !tag.empty() && tag[0] == '/';
    if (closing) {
        tag.remove_prefix(1);
        Tag kind = tag == "color"  ? Tag::Color
                   : tag == "size" ? Tag::Size
                   : tag == "b"    ? Tag::Bold
                   : tag == "i"    ? Tag::Italic
                                   : Tag::None;
        // The bottom entry is the caller's base style and has to stay, hence the size check. Tags
        // close in reverse order: in "<b><i>x</b>" the top is Italic, so "</b>" is refused and
        // remains text.
        if (kind == Tag::None || stack.size() < 2 || stack.back().first != kind)
            return false;
        stack.pop_back();
        return true;
    }
    Style s = stack.back().second;
    if (tag == "b") {
        s.bold = true;
        stack.push_back({Tag::Bold, s});
        return true;
    }
    if (tag == "i") {
        // The style is unchanged, but the entry is needed for "</i>" to have something to pop.
        stack.push_back({Tag::Italic, s});
        return true;
    }
    if (tag.starts_with("color=")) {
        std::string_view v = tag.substr(6);
        // The length check stops a lone quote from counting as both ends of a pair.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        if (!parseColor(v, s.color))
            return false;
        stack.push_back({Tag::Color, s});
        return true;
    }
    if (tag.starts_with("size=")) {
        std::string_view v = tag.substr(5);
        float n = 0;
        auto [end, ec] = fromChars(v.data(), v.data() + v.size(), n);
        if (ec != std::errc() || n <= 0 || n > 1000)
            return false;
        // Only "px" may follow the number: "30" and "30px" pass, "30pt" is refused.
        std::string_view rest(end, size_t(v.data() + v.size() - end));
        if (!rest.empty() && rest != "px")
            return false;
        s.size = n;
        stack.push_back({Tag::Size, s});
        return true;
    }
    return false;
}

} // namespace

std::vector<TextLine> parseRichText(std::string_view text, bool rich, Color color, float size,
                                    bool bold) {
    std::vector<TextLine> lines(1);
    std::vector<std::pair<Tag, Style>> stack{{Tag::None, {color, size, bold}}};
    auto append = [&](std::string_view piece) {
        const Style& st = stack.back().second;
        TextLine& line = lines.back();
        // Neighbours of equal style are joined, so "a<i>b</i>c" yields the single run "abc".
        if (!line.empty() && line.back().color == st.color && line.back().size == st.size &&
            line.back().bold == st.bold)
            line.back().text += piece;
        else
            line.push_back({std::string(piece), st.color, st.size, st.bold});
    };
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            lines.emplace_back();
            ++i;
            continue;
        }
        if (rich && c == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos &&
                applyTag(text.substr(i + 1, close - i - 1), stack)) {
                i = close + 1;
                continue;
            }
        }
        // Starting at i + 1 takes a refused '<' as text and guarantees progress. The piece ends
        // before the next '<', which may open a real tag.
        size_t next = i + 1;
        while (next < text.size() && text[next] != '\n' && !(rich && text[next] == '<'))
            ++next;
        append(text.substr(i, next - i));
        i = next;
    }
    return lines;
}

} // namespace engine
