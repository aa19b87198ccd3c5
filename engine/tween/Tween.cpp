/*
 * Builds animations as pairs of closures and steps them once per tick. The functions in namespace
 * tween fill a Tween with a capture, which reads or sets up the starting state, and an apply,
 * which writes the value for an eased progress, and pass it to TweenRunner::add. The runner and
 * the returned TweenHandle then share that Tween, so a setter or kill() only changes fields that
 * tick() reads later. tick() checks that the target lives, adds the frame's time, waits out the
 * delay, runs capture once, then apply, and at the end onComplete.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// Every curve maps 0 to 0 and 1 to 1, so the ease changes the pace but not the end value. The
// halves of InOutQuad meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
float applyEase(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::OutCubic: {
        float u = t - 1;
        return u * u * u + 1;
    }
    }
    return t;
}

// Like the other setters, does nothing on an empty handle. tick() reads the delay anew each time,
// so a change after the start shifts the progress.
TweenHandle& TweenHandle::setDelay(float seconds) {
    if (m_tween)
        m_tween->delay = seconds;
    return *this;
}
TweenHandle& TweenHandle::setEase(Ease ease) {
    if (m_tween)
        m_tween->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
    if (m_tween)
        m_tween->ignoreTimeScale = ignore;
    return *this;
}
TweenHandle& TweenHandle::onStart(std::function<void()> fn) {
    if (m_tween)
        m_tween->onStart = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (m_tween)
        m_tween->onComplete = std::move(fn);
    return *this;
}
// Only marks the tween: it stays in the runner's list until a tick drops it, and a tween killed
// before its end does not run onComplete.
void TweenHandle::kill() {
    if (m_tween)
        m_tween->killed = true;
}

TweenHandle TweenRunner::add(std::shared_ptr<Tween> tween) {
    tween->createdFrame = m_world.time().frameCount;
    m_tweens.push_back(tween);
    return TweenHandle(std::move(tween));
}

void TweenRunner::tick() {
    const Time& t = m_world.time();
    // Callbacks may add tweens during the loop. The count taken here leaves those for the next
    // tick, and the shared_ptr copy below stays valid when the vector reallocates.
    size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Tween> tw = m_tweens[i];
        if (tw->killed || tw->finished || (tw->alive && !tw->alive())) {
            // Marking a tween whose target is gone makes active() false for its handles and lets
            // the erase below drop it.
            tw->killed = true;
            continue;
        }
        // This frame's delta covers time before the tween was made, so counting starts with the
        // next frame.
        if (tw->createdFrame == t.frameCount)
            continue;
        tw->elapsed += tw->ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime;
        if (tw->elapsed + Time::kTolerance < tw->delay)
            continue;
        if (!tw->started) {
            // Set before the callbacks, so they run at most once. Capturing here and not at
            // creation makes a delayed tween start from the value as it is after the delay.
            tw->started = true;
            m_world.guarded("tween start", [&] {
                if (tw->capture)
                    tw->capture();
                if (tw->onStart)
                    tw->onStart();
            });
            // onStart may have killed the tween or destroyed its target, which apply would go on
            // to use.
            if (tw->killed || (tw->alive && !tw->alive()))
                continue;
        }
        // Time past the delay counts: with delay 0.5, duration 0.2 and elapsed 0.52, run is 0.02
        // and p is 0.1.
        float run = tw->elapsed - tw->delay;
        bool end = run + Time::kTolerance >= tw->duration;
        // The last step uses exactly 1, so the value lands on its target whatever the frame times
        // add up to. A duration of 0 takes this path on the tick it starts, without dividing.
        float p = end || tw->duration <= 0 ? 1.f : run / tw->duration;
        m_world.guarded("tween", [&] { tw->apply(applyEase(tw->ease, p)); });
        if (end) {
            // Set before onComplete, so a handle asked inside the callback already reports the
            // tween as inactive.
            tw->finished = true;
            if (tw->onComplete)
                m_world.guarded("tween complete", tw->onComplete);
        }
    }
    // Erasing waits until after the loop because it shifts the indices.
    std::erase_if(m_tweens, [](auto& tw) { return tw->finished || tw->killed; });
}

namespace tween {

// A null anchor counts as dead, so such a tween is dropped at its first check without running
// capture.
static std::function<bool()> aliveOf(std::shared_ptr<Anchor> a) {
    return [a = std::move(a)] { return a && a->object; };
}

// Ties the tween to the target's anchor. tick() asks alive before it runs capture or apply, which
// is why the closures passed in use their Ref without testing it.
static TweenHandle make(GameObject& target, float duration, std::function<void()> capture,
                        std::function<void(float)> apply) {
    auto tw = std::make_shared<Tween>();
    tw->duration = duration;
    tw->alive = aliveOf(target.anchor());
    tw->capture = std::move(capture);
    tw->apply = std::move(apply);
    return target.world().tweens().add(std::move(tw));
}

TweenHandle move(GameObject& target, Vec3 to, float duration) {
    // Held by shared_ptr because capture writes the start value and apply, a separate closure,
    // reads it.
    auto from = std::make_shared<Vec3>();
    Ref<GameObject> ref(target);
    return make(
        target, duration, [=] { *from = ref->transform().position(); },
        [=](float p) { ref->transform().setPosition(lerp(*from, to, p)); });
}

static TweenHandle moveAxis(GameObject& target, int axis, float to, float duration) {
    auto from = std::make_shared<float>();
    Ref<GameObject> ref(target);
    auto comp = [axis](Vec3& v) -> float& { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    return make(
        target, duration,
        [=] {
            Vec3 v = ref->transform().position();
            *from = comp(v);
        },
        [=](float p) {
            // Reads the position again on each step and replaces one axis, so tweens on other axes
            // of the same object can run alongside.
            Vec3 v = ref->transform().position();
            comp(v) = lerp(*from, to, p);
            ref->transform().setPosition(v);
        });
}

TweenHandle moveX(GameObject& t, float to, float d) {
    return moveAxis(t, 0, to, d);
}
TweenHandle moveY(GameObject& t, float to, float d) {
    return moveAxis(t, 1, to, d);
}
TweenHandle moveZ(GameObject& t, float to, float d) {
    return moveAxis(t, 2, to, d);
}

TweenHandle scale(GameObject& target, Vec3 to, float duration) {
    auto from = std::make_shared<Vec3>();
    Ref<GameObject> ref(target);
    return make(
        target, duration, [=] { *from = ref->transform().localScale(); },
        [=](float p) { ref->transform().setLocalScale(lerp(*from, to, p)); });
}

TweenHandle localRotate(GameObject& target, Vec3 toDegrees, float duration) {
    auto from = std::make_shared<Quat>();
    Quat to = Quat::euler(toDegrees);
    Ref<GameObject> ref(target);
    return make(
        target, duration, [=] { *from = ref->transform().localRotation(); },
        [=](float p) { ref->transform().setLocalRotation(slerp(*from, to, p)); });
}

// Capture lays out a list of offsets, and apply moves the scale in straight lines from one to the
// next, starting and ending at the base scale.
TweenHandle shakeScale(GameObject& target, float duration, float strength, int vibrato,
                       float randomness, bool fadeOut) {
    struct Shake {
        Vec3 base;
        std::vector<Vec3> points; // offsets, the last one zero
    };
    auto sh = std::make_shared<Shake>();
    Ref<GameObject> ref(target);
    World& world = target.world();
    auto h = make(
        target, duration,
        [=, &world] {
            sh->base = ref->transform().localScale();
            // vibrato is points per second: 10 over 0.5 s gives 5. The minimum of 2 leaves one
            // real offset before the closing zero and keeps n - 1 from being 0 in the fade.
            int n = std::max(2, int(float(vibrato) * duration));
            float angle = world.random().range(0.f, 360.f);
            for (int i = 0; i < n - 1; ++i) {
                float fade = fadeOut ? 1.f - float(i) / float(n - 1) : 1.f;
                // Turning about half a circle each time, give or take randomness degrees, throws
                // successive offsets to roughly opposite sides. With n = 5 and fadeOut their
                // strengths are 1, 0.75, 0.5 and 0.25 of the full one.
                angle += 180.f + world.random().range(-randomness, randomness);
                float a = angle * kDeg2Rad;
                float m = strength * fade;
                sh->points.push_back({std::cos(a) * m, std::sin(a) * m, std::cos(a * 0.5f) * m});
            }
            sh->points.push_back({});
        },
        [=](float p) {
            // With no points, size() - 1 below would wrap around.
            if (sh->points.empty())
                return;
            float f = p * float(sh->points.size());
            // With 5 points, p = 0.5 gives f = 2.5 and i = 2: halfway from points[1] to points[2].
            // At p = 1, f is 5, so the index is held at 4.
            size_t i = std::min(size_t(f), sh->points.size() - 1);
            Vec3 prev = i == 0 ? Vec3{} : sh->points[i - 1];
            Vec3 off = lerp(prev, sh->points[i], f - float(i));
            if (p >= 1.f)
                off = {};
            ref->transform().setLocalScale(sh->base + off);
        });
    // Replaces the default OutQuad so that each segment takes equal time.
    h.setEase(Ease::Linear);
    return h;
}

TweenHandle floatTo(World& world, std::shared_ptr<Anchor> owner, std::function<float()> get,
                    std::function<void(float)> set, float to, float duration) {
    auto from = std::make_shared<float>();
    auto tw = std::make_shared<Tween>();
    tw->duration = duration;
    tw->alive = aliveOf(std::move(owner));
    tw->capture = [=] { *from = get(); };
    tw->apply = [=](float p) { set(lerp(*from, to, p)); };
    return world.tweens().add(std::move(tw));
}

// An empty alive function means the tween is never ended early, since tick() skips the check.
TweenHandle colorTo(World& world, std::function<bool()> alive, std::function<Color()> get,
                    std::function<void(Color)> set, Color to, float duration) {
    auto from = std::make_shared<Color>();
    auto tw = std::make_shared<Tween>();
    tw->duration = duration;
    tw->alive = std::move(alive);
    tw->capture = [=] { *from = get(); };
    tw->apply = [=](float p) { set(lerp(*from, to, p)); };
    return world.tweens().add(std::move(tw));
}

// Length of a UTF-8 sequence from its lead byte: 0xC3 gives 2, 0xE2 gives 3. Stray continuation
// bytes count as 1, so the walk still advances.
static size_t utf8Length(unsigned char lead) {
    return lead < 0x80         ? 1
           : (lead >> 5) == 6  ? 2
           : (lead >> 4) == 14 ? 3
           : (lead >> 3) == 30 ? 4
                               : 1;
}

// Calls onChar(offset, length, isTag) for each piece in order. A '<' with no '>' after it is
// treated as an ordinary character.
template <class F> static void walkRich(const std::string& s, F&& onChar) {
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string::npos) {
                onChar(i, close + 1 - i, true);
                i = close + 1;
                continue;
            }
        }
        // A sequence cut off by the end of the string is shortened to the bytes that remain.
        size_t len = std::min(utf8Length(static_cast<unsigned char>(s[i])), s.size() - i);
        onChar(i, len, false);
        i += len;
    }
}

size_t visibleLength(const std::string& text) {
    size_t n = 0;
    walkRich(text, [&](size_t, size_t, bool tag) { n += tag ? 0 : 1; });
    return n;
}

// Tags after the cut are kept too, so opened tags stay closed: "<b>Hi</b>" with visible = 1 gives
// "<b>H</b>".
std::string richPrefix(const std::string& text, size_t visible) {
    std::string out;
    size_t shown = 0;
    walkRich(text, [&](size_t at, size_t len, bool tag) {
        if (tag || shown < visible)
            out.append(text, at, len);
        if (!tag)
            ++shown;
    });
    return out;
}

TweenHandle typeText(World& world, std::shared_ptr<Anchor> owner,
                     std::function<void(const std::string&)> set, std::string text,
                     float duration) {
    auto tw = std::make_shared<Tween>();
    tw->duration = duration;
    tw->ease = Ease::Linear;
    tw->alive = aliveOf(std::move(owner));
    size_t total = visibleLength(text);
    // The old text stays up through the delay; the start then replaces it with the tags alone.
    tw->capture = [=] { set(richPrefix(text, 0)); };
    // Rounds to the nearest character: with 10 in all, p = 0.25 gives 2.5 and shows 3.
    tw->apply = [=](float p) { set(richPrefix(text, size_t(std::lround(p * float(total))))); };
    return world.tweens().add(std::move(tw));
}

} // namespace tween

} // namespace engine
