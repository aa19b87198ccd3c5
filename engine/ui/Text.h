#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class Fonts;

/// A label in DejaVu Sans. Rich text (on by default) understands <color=#rrggbb(aa)>,
/// <size=N> and <b>; lines break at '\n' and, with `wrap`, at spaces to fit size.x.
/// The block is centred vertically in the rectangle and aligned horizontally by `align`;
/// text may overflow the rectangle.
class Text final : public Widget {
public:
    using Widget::Widget;
    enum class Align { Left, Center, Right };

    std::string text;
    float fontSize = 48;
    Color color{0.2f, 0.2f, 0.2f, 1};
    Align align = Align::Center;
    bool richText = true;
    bool bold = false;
    bool wrap = true;

    void draw(UiDrawContext& ctx) override;

    /// Rasterises the text now (or reuses the last picture when nothing changed). Null when
    /// the text is empty or no font is available.
    std::shared_ptr<const Sprite> render(Fonts& fonts);

private:
    /// What the picture was laid out and rasterised from (alpha is applied when drawn).
    struct Rendered {
        std::string text;
        float fontSize = 0;
        float r = 0, g = 0, b = 0;
        Align align = Align::Center;
        bool richText = false, bold = false, wrap = false;
        float wrapWidth = 0; ///< 0 without wrapping
        bool operator==(const Rendered&) const = default;
    };
    bool renderedMatches() const;

    std::shared_ptr<Sprite> m_sprite;
    std::optional<Rendered> m_rendered;
};

} // namespace engine
