#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// On the one music object "-BG_Music-" (tag "BG_Music"): the first copy lives for the whole
// run, any copy a later scene brings removes itself.
class Bgmusic final : public engine::Component {
public:
    using Component::Component;

    /// The newest music component; nothing reads it.
    static engine::Ref<Bgmusic> instance;

    void Awake() override;
};
