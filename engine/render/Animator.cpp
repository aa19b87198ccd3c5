/*
 * Runs timed callbacks switched by named flags. setBool and addClip fill two separate containers
 * that meet by name in Update, so a clip may be added before its flag exists and waits until the
 * flag is true.
 */
#include "engine/render/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {

void Animator::setBool(std::string_view name, bool value) {
    auto it = m_flags.find(name);
    if (it == m_flags.end())
        m_flags.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::getBool(std::string_view name) const {
    auto it = m_flags.find(name);
    return it != m_flags.end() && it->second;
}

void Animator::addClip(std::string flag, Clip clip, float length) {
    m_clips.push_back({std::move(flag), std::move(clip), length > 0 ? length : 1.f, 0, false});
}

void Animator::Update() {
    float dt = time().deltaTime;
    for (size_t i = 0; i < m_clips.size(); ++i) {
        Entry& e = m_clips[i];
        if (!getBool(e.flag)) {
            e.running = false;
            continue;
        }
        // The first frame of a run shows t = 0; dt is added from the second frame on.
        if (!e.running) {
            e.running = true;
            e.time = 0;
        } else {
            // The remainder carries into the next loop: with length 1, time 0.95 and dt 0.1 the
            // new time is 0.05.
            e.time = std::fmod(e.time + dt, e.length);
        }
        Clip clip = e.clip;
        float t = e.time;
        try {
            if (clip)
                clip(gameObject(), t);
        } catch (const std::exception& ex) {
            world().reportException(*this, "clip " + e.flag, ex.what());
        } catch (...) {
            world().reportException(*this, "clip " + e.flag, "unknown exception");
        }
    }
}

} // namespace engine
