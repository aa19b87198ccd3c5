#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <string>

namespace engine {

class Slider;
class Text;
class World;
struct Material;

namespace tween {

/// Tweens the slider's value (through setValue, so listeners hear it); ends with the slider.
TweenHandle sliderValue(Slider& slider, float to, float duration);
/// Types `text` into the label character by character, rich-text tags whole.
TweenHandle text(Text& label, std::string text, float duration);
/// Tweens the shared material's colour; ends once no renderer holds the material.
TweenHandle materialColor(World& world, std::shared_ptr<Material> material, Color to,
                          float duration);

} // namespace tween

} // namespace engine
