/*
 * Lays a label out into lines of styled pieces, rasterises them into one Sprite and draws that as
 * a single rectangle. render() parses the text into runs, cuts them into words, fills the lines,
 * then blits each piece onto a shared baseline. The result is kept with a record of the fields it
 * came from, and renderedMatches() compares the two, so an unchanged label costs only that
 * comparison. Alpha and transform scale stay out of the record: draw() applies them, so fades and
 * scale tweens reuse the picture.
 */
#include "engine/ui/Text.h"

#include "engine/core/Transform.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiDraw.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Text that one font call can render. The font is borrowed from Fonts, and nothing here closes it.
struct Piece {
    TextRun run;
    TTF_Font* font = nullptr;
    int width = 0;
};

// The width is the sum of the pieces' widths, while ascent and height are the largest among their
// fonts.
struct Line {
    std::vector<Piece> pieces;
    int width = 0;
    int ascent = 0;
    int height = 0;
};

int measure(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (f && !s.empty())
        TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
}

/// Cuts a run into words, each keeping the spaces that follow it.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t end = s.find(' ', i);
        // "ab  cd " gives "ab  " and "cd ". A word of spaces alone comes only from spaces that
        // open a run.
        end = end == std::string::npos ? s.size() : s.find_first_not_of(' ', end);
        end = end == std::string::npos ? s.size() : end;
        out.push_back(s.substr(i, end - i));
        i = end;
    }
    return out;
}

void addPiece(Line& line, const TextRun& style, const std::string& text, TTF_Font* font, int w) {
    // Neighbours with the same font and colour become one piece. It is measured again as a whole,
    // because kerning can make the joined width differ from the sum of the parts.
    if (!line.pieces.empty() && line.pieces.back().font == font &&
        line.pieces.back().run.color == style.color) {
        line.pieces.back().run.text += text;
        line.pieces.back().width = measure(font, line.pieces.back().run.text);
    } else {
        TextRun r = style;
        r.text = text;
        line.pieces.push_back({std::move(r), font, w});
    }
    line.width = 0;
    for (auto& p : line.pieces)
        line.width += p.width;
}

/// Blends an ARGB8888 glyph surface over the RGBA picture at (ox, oy).
void blit(Sprite& dst, SDL_Surface* src, int ox, int oy) {
    // RGBA32 has the byte order R, G, B, A on every platform, which the indexing below relies on.
    // The converted surface is a separate copy freed here; `src` stays the caller's.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s)
        return;
    for (int y = 0; y < s->h; ++y) {
        int dy = oy + y;
        if (dy < 0 || dy >= dst.height)
            continue;
        auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            int dx = ox + x;
            if (dx < 0 || dx >= dst.width)
                continue;
            const uint8_t* sp = row + x * 4;
            uint8_t* dp = dst.pixel(dx, dy);
            float sa = sp[3] / 255.f, da = dp[3] / 255.f;
            // Source-over with straight alpha: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. The
            // colour is divided by this sum, so over an empty pixel the glyph's colour is kept
            // undimmed.
            float oa = sa + da * (1 - sa);
            for (int c = 0; c < 3; ++c) {
                float v = oa > 0 ? (sp[c] * sa + dp[c] * da * (1 - sa)) / oa : 0;
                dp[c] = uint8_t(std::clamp(v, 0.f, 255.f));
            }
            dp[3] = uint8_t(std::clamp(oa * 255.f + 0.5f, 0.f, 255.f));
        }
    }
    SDL_FreeSurface(s);
}

uint8_t byteOf(float v) {
    return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

} // namespace

bool Text::renderedMatches() const {
    // Field by field, without building anything: this runs for every label every frame.
    const Rendered* k = m_rendered ? &*m_rendered : nullptr;
    // The wrap width counts as 0 without `wrap`, so resizing such a label does not rasterise it
    // again.
    return k && k->text == text && k->fontSize == fontSize && k->r == color.r && k->g == color.g &&
           k->b == color.b && k->align == align && k->richText == richText && k->bold == bold &&
           k->wrap == wrap && k->wrapWidth == (wrap ? size.x : 0.f);
}

std::shared_ptr<const Sprite> Text::render(Fonts& fonts) {
    if (renderedMatches())
        return m_sprite;
    // Stored before the early returns, so a null result is remembered too and is not worked out
    // again each frame.
    m_rendered = Rendered{text,  fontSize, color.r, color.g, color.b,
                          align, richText, bold,    wrap,    wrap ? size.x : 0.f};
    m_sprite.reset();
    if (text.empty() || !fonts.available())
        return nullptr;

    Color opaque{color.r, color.g, color.b, 1};
    auto paragraphs = parseRichText(text, richText, opaque, fontSize, bold);
    // Without wrapping the limit is a width no line reaches.
    const int maxWidth = wrap ? int(std::floor(size.x)) : 1 << 30;
    std::vector<Line> lines;
    for (auto& para : paragraphs) {
        lines.emplace_back();
        // A paragraph starts with the label's own font metrics, so an empty line between two '\n'
        // still takes up height.
        TTF_Font* base = fonts.get(int(std::lround(fontSize)), bold);
        lines.back().height = base ? TTF_FontLineSkip(base) : int(fontSize);
        lines.back().ascent = base ? TTF_FontAscent(base) : int(fontSize);
        for (auto& run : para) {
            TTF_Font* f = fonts.get(int(std::lround(run.size)), run.bold);
            if (!f)
                continue;
            for (auto& w : words(run.text)) {
                int ww = measure(f, w);
                // With a limit of 200, a line at 150 breaks before a word of 60. A word too wide
                // for an empty line is not split but overflows.
                if (!lines.back().pieces.empty() && lines.back().width + ww > maxWidth) {
                    lines.emplace_back();
                    if (w.find_first_not_of(' ') == std::string::npos)
                        continue; // spaces that caused the break do not start the next line
                }
                Line& line = lines.back();
                // The first piece drops the starting metrics; otherwise a line holding only small
                // text would stay as tall as the label's base font.
                if (line.pieces.empty()) {
                    line.height = 0;
                    line.ascent = 0;
                }
                addPiece(line, run, w, f, ww);
                line.height = std::max(line.height, TTF_FontLineSkip(f));
                line.ascent = std::max(line.ascent, TTF_FontAscent(f));
            }
        }
    }
    int width = 0, height = 0;
    for (auto& l : lines) {
        width = std::max(width, l.width);
        height += l.height;
    }
    if (width <= 0 || height <= 0)
        return nullptr;
    auto sprite = Sprite::make(width, height);
    int y = 0;
    for (auto& l : lines) {
        // In a picture 300 wide, a line of 200 starts at 0, 50 or 100 for left, centre or right.
        int x = align == Align::Left    ? 0
                : align == Align::Right ? width - l.width
                                        : (width - l.width) / 2;
        for (auto& p : l.pieces) {
            SDL_Color c{byteOf(p.run.color.r), byteOf(p.run.color.g), byteOf(p.run.color.b),
                        byteOf(p.run.color.a)};
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(p.font, p.run.text.c_str(), c)) {
                // Puts all pieces on one baseline: with a line ascent of 40, a piece whose ascent
                // is 25 moves down by 15.
                blit(*sprite, s, x, y + l.ascent - TTF_FontAscent(p.font));
                SDL_FreeSurface(s);
            }
            x += p.width;
        }
        y += l.height;
    }
    m_sprite = std::move(sprite);
    return m_sprite;
}

void Text::draw(UiDrawContext& ctx) {
    if (!ctx.fonts || color.a <= 0)
        return;
    auto sprite = render(*ctx.fonts);
    if (!sprite)
        return;
    Rect r = screenRect();
    Vec3 s = transform().lossyScale();
    // Layout used the unscaled size.x, so scaling stretches the finished picture and never moves a
    // line break.
    float w = float(sprite->width) * std::fabs(s.x), h = float(sprite->height) * std::fabs(s.y);
    if (w <= 0 || h <= 0)
        return;
    float x = align == Align::Left    ? r.x
              : align == Align::Right ? r.right() - w
                                      : r.center().x - w / 2;
    float y = r.center().y - h / 2;
    // The picture already holds its colours, so the tint is white and carries only the label's
    // alpha.
    ctx.list.addRect({x, y, w, h}, {1, 1, 1, color.a}, sprite, {0, 0, 1, 1}, ctx.clip);
}

} // namespace engine
