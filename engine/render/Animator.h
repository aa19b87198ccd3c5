#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Boolean flags that drive clip animations: each clip runs every frame while its flag is
/// true, with t the seconds into the current loop (0 <= t < length, game time). Turning
/// the flag off stops the clip where it is; turning it on again starts it from 0.
class Animator final : public Component {
public:
    using Component::Component;
    using Clip = std::function<void(GameObject&, float t)>;

    void setBool(std::string_view name, bool value);
    /// False for a flag never set.
    bool getBool(std::string_view name) const;
    /// Adds a clip driven by `flag`, looping every `length` seconds.
    void addClip(std::string flag, Clip clip, float length = 1.f);

    void Update() override;

private:
    struct Entry {
        std::string flag;
        Clip clip;
        float length = 1;
        float time = 0;
        bool running = false;
    };
    std::map<std::string, bool, std::less<>> m_flags;
    std::vector<Entry> m_clips;
};

} // namespace engine
