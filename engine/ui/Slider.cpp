/*
 * Keeps a number within a range and shows it through an optional fill image and handle. Pointer
 * input and the range setters go through setValue, which lets store clamp the value and refresh
 * the visuals, then calls notify only if the value changed. setValueWithoutNotify stops after
 * store.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::normalizedValue() const {
    return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.f;
}

bool Slider::store(float v) {
    if (std::isnan(v))
        return false;
    // An inverted range (max set below min) holds the value at the lower bound.
    float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    if (v == m_value)
        return false;
    m_value = v;
    updateVisuals();
    return true;
}

void Slider::notify() {
    // Iterating over a copy lets a listener add or remove listeners; one removed during the round
    // is still called in it.
    auto listeners = m_listeners;
    for (auto& [id, fn] : listeners) {
        if (!fn)
            continue;
        try {
            fn(m_value);
        } catch (const std::exception& e) {
            world().reportException(*this, "onValueChanged", e.what());
        } catch (...) {
            world().reportException(*this, "onValueChanged", "unknown exception");
        }
    }
}

void Slider::setValue(float v) {
    if (store(v))
        notify();
}

void Slider::setValueWithoutNotify(float v) {
    store(v);
}

void Slider::setMinValue(float v) {
    if (std::isnan(v))
        return;
    m_min = v;
    // Setting the current value again clamps it to the new range and notifies if it moved. The
    // visuals need their own update even when it did not: 0.5 in 0..1 sits at 0.5, but at 0.75
    // once the minimum is -1.
    setValue(m_value);
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    if (std::isnan(v))
        return;
    m_max = v;
    setValue(m_value);
    updateVisuals();
}

int Slider::addListener(std::function<void(float)> listener) {
    int id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Slider::removeListener(int id) {
    std::erase_if(m_listeners, [id](auto& l) { return l.first == id; });
}

void Slider::removeAllListeners() {
    m_listeners.clear();
}

void Slider::Start() {
    // A value that has not changed since construction never went through store's update, so the
    // visuals are first set here.
    updateVisuals();
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    if (auto* f = fill.getOrNull()) {
        // Only an unset mode is replaced; Vertical or Radial chosen on the image stays.
        if (f->fill == Image::Fill::None)
            f->fill = Image::Fill::Horizontal;
        f->fillAmount = t;
    }
    if (auto* h = handle.getOrNull()) {
        Rect r = screenRect();
        Vec3 p = h->transform().position();
        h->transform().setPosition({r.x + r.w * t, p.y, p.z});
    }
}

void Slider::valueFromPointer(Vec2 p) {
    Rect r = screenRect();
    if (r.w <= 0)
        return;
    // The pointer's position counts, not its movement: in a bar 200 wide starting at 100, x = 150
    // gives t = 0.25.
    float t = std::clamp((p.x - r.x) / r.w, 0.f, 1.f);
    setValue(m_min + (m_max - m_min) * t);
}

void Slider::pointerDown(Vec2 p) {
    if (interactable)
        valueFromPointer(p);
}

void Slider::drag(Vec2 p, Vec2) {
    if (interactable)
        valueFromPointer(p);
}

} // namespace engine
