#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Image;

/// A horizontal bar from minValue (left) to maxValue (right). The value always lies in the
/// range; listeners hear each change once, whether it comes from setValue, a drag or a
/// range change that clamps it. `fill` (an Image) is set to show the filled part and
/// `handle` is moved along the bar; both are optional.
class Slider final : public Widget {
public:
    using Widget::Widget;

    bool interactable = true;
    Ref<Image> fill;
    Ref<GameObject> handle;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    float value() const { return m_value; }
    /// 0 at minValue, 1 at maxValue (0 for an empty range).
    float normalizedValue() const;
    void setMinValue(float v);
    void setMaxValue(float v);
    /// Clamps into the range; notifies the listeners when the stored value changes.
    void setValue(float v);
    /// Sets the value without notifying (for restoring a stored value quietly).
    void setValueWithoutNotify(float v);

    int addListener(std::function<void(float)> listener);
    void removeListener(int id);
    void removeAllListeners();

    void Start() override;
    bool acceptsPress() const override { return interactable; }
    bool acceptsDrag() const override { return interactable; }
    void pointerDown(Vec2 p) override;
    void drag(Vec2 p, Vec2) override;

    /// Brings the fill and handle in line with the value.
    void updateVisuals();

private:
    bool store(float v);
    void notify();
    void valueFromPointer(Vec2 p);

    float m_min = 0, m_max = 1, m_value = 0;
    std::vector<std::pair<int, std::function<void(float)>>> m_listeners;
    int m_nextId = 1;
};

} // namespace engine
