/*
 * Adapts UI and material properties to the engine's general tweens by wrapping each target in read
 * and write closures. The closures hold a Ref or a weak_ptr because they run on later frames, when
 * the target may be gone.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::tween {

TweenHandle sliderValue(Slider& slider, float to, float duration) {
    Ref<Slider> s(slider);
    return floatTo(
        slider.world(), slider.anchor(), [s] { return s->value(); },
        [s](float v) { s->setValue(v); }, to, duration);
}

TweenHandle text(Text& label, std::string text, float duration) {
    Ref<Text> t(label);
    return typeText(
        label.world(), label.anchor(), [t](const std::string& v) { t->text = v; }, std::move(text),
        duration);
}

TweenHandle materialColor(World& world, std::shared_ptr<Material> material, Color to,
                          float duration) {
    // The tween holds the material only weakly, so it never keeps a dead one alive.
    std::weak_ptr<Material> weak = material;
    return colorTo(
        world, [weak] { return !weak.expired(); },
        [weak] {
            // The material can expire while the tween still exists, so a failed lock yields a
            // default colour instead of dereferencing null.
            auto m = weak.lock();
            return m ? m->color : Color{};
        },
        [weak](Color c) {
            if (auto m = weak.lock())
                m->color = c;
        },
        to, duration);
}

} // namespace engine::tween
