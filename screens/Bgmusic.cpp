/*
 * Awake() counts the tagged music objects, itself included: a lone one stays, while one that finds
 * two or more is destroyed.
 */
#include "screens/Bgmusic.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

engine::Ref<Bgmusic> Bgmusic::instance;

void Bgmusic::Awake() {
    instance = *this;
    engine::World& w = world();
    w.dontDestroyOnLoad(gameObject());
    if (w.findAllWithTag("BG_Music").size() < 2)
        w.dontDestroyOnLoad(gameObject());
    else
        w.destroy(gameObject());
}
