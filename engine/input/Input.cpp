/*
 * Gathers key, mouse and finger events as they arrive and turns them into one steady set of
 * touches per frame. handleEvent and the inject methods only record; beginFrame applies the queue
 * to m_touches, so the touches stay the same between two calls of it. An event that would hide a
 * phase from the game goes back to the queue for the next frame. Positions from SDL go through the
 * screen mapping as they are queued, while injected ones are taken as they are.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <stdexcept>

namespace engine {

const Touch& Input::touch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("Input::touch: index " + std::to_string(index) + " of " +
                                std::to_string(touchCount()) + " touches");
    return m_touches[size_t(index)];
}

// Both go in at once; beginFrame holds the release back a frame, because it follows a Began.
void Input::injectTap(Vec2 position, int fingerId) {
    m_pending.push_back({fingerId, position, TouchPhase::Began});
    m_pending.push_back({fingerId, position, TouchPhase::Ended});
}

void Input::injectTouch(Touch touch) {
    if (touch.phase != TouchPhase::Stationary)
        m_pending.push_back(touch);
}

void Input::setScreenMapping(std::function<Vec2(Vec2)> windowToReference) {
    m_map = std::move(windowToReference);
}

// Without a mapping, window pixels pass through unchanged.
Vec2 Input::mapWindow(Vec2 pixels) const {
    return m_map ? m_map(pixels) : pixels;
}

Touch* Input::find(int fingerId) {
    auto it = std::find_if(m_touches.begin(), m_touches.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == m_touches.end() ? nullptr : &*it;
}

// Gives a new SDL finger the smallest free id: with 0 and 2 in use, it gets 1. Without `create`,
// an unknown finger gives -1.
int Input::fingerFor(int64_t sdlFinger, bool create) {
    for (auto& [f, id] : m_fingers)
        if (f == sdlFinger)
            return id;
    if (!create)
        return -1;
    int id = 0;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](auto& p) { return p.second == id; }))
        ++id;
    m_fingers.emplace_back(sdlFinger, id);
    return id;
}

void Input::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        // Key repeat is skipped, so holding the key down counts as one press.
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
            m_backPending = true;
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touch screens also send mouse events made from the fingers: those come as fingers.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
            return;
        m_pending.push_back(
            {0, mapWindow({float(e.button.x), float(e.button.y)}),
             e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended});
        return;
    case SDL_MOUSEMOTION:
        // Motion counts only while the left button is down: a hovering mouse is no touch.
        if (!(e.motion.state & SDL_BUTTON_LMASK) || e.motion.which == SDL_TOUCH_MOUSEID)
            return;
        m_pending.push_back(
            {0, mapWindow({float(e.motion.x), float(e.motion.y)}), TouchPhase::Moved});
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Vec2 size = m_windowSize;
        if (SDL_Window* w = SDL_GetWindowFromID(e.tfinger.windowID)) {
            int pw = 0, ph = 0;
            SDL_GetWindowSize(w, &pw, &ph);
            if (pw > 0 && ph > 0)
                size = {float(pw), float(ph)};
        }
        // Only a press makes an id; motion or release of a finger not seen going down is dropped.
        int id = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0)
            return;
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        m_pending.push_back({id, mapWindow({e.tfinger.x * size.x, e.tfinger.y * size.y}), phase});
        // This frees the id while its Ended may still be queued. A new finger can take it at once,
        // as beginFrame holds a Began that follows an Ended until the next frame.
        if (e.type == SDL_FINGERUP)
            std::erase_if(m_fingers, [&](auto& p) { return p.first == e.tfinger.fingerId; });
        return;
    }
    default:
        return;
    }
}

void Input::beginFrame() {
    // Taking the flag and clearing it makes a press last one frame.
    m_back = std::exchange(m_backPending, false);
    // Touches that ended last frame are gone; the rest hold still unless an event moves them.
    std::erase_if(m_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : m_touches)
        t.phase = TouchPhase::Stationary;

    // Whatever follows a finger's Began, and a press after its release, waits for the next
    // frame, so a tap made between two frames is still seen begin. Moves and a release
    // in one frame show as the last of them.
    std::vector<Touch> later;
    // Fingers with an event held back. Their later events must wait too, to keep their order: for
    // Ended, Began, Moved in one frame the Began waits, and a Moved applied now would be lost on
    // the ended touch.
    std::vector<int> held;
    for (const Touch& e : std::exchange(m_pending, {})) {
        // Looked up anew for each event, since the push_back below can move the touches in memory.
        Touch* t = find(e.fingerId);
        bool hold = std::find(held.begin(), held.end(), e.fingerId) != held.end() ||
                    (t && t->phase == TouchPhase::Began) ||
                    (t && e.phase == TouchPhase::Began &&
                     (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled));
        if (hold) {
            if (std::find(held.begin(), held.end(), e.fingerId) == held.end())
                held.push_back(e.fingerId);
            later.push_back(e);
            continue;
        }
        switch (e.phase) {
        case TouchPhase::Began:
            if (t)
                t->position = e.position; // already down: a repeated press moves nothing else
            else
                m_touches.push_back({e.fingerId, e.position, TouchPhase::Began});
            break;
        case TouchPhase::Moved:
            // A move for a finger that is not down is ignored.
            if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
                t->position = e.position;
                t->phase = TouchPhase::Moved;
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
                t->position = e.position;
                t->phase = e.phase;
            }
            break;
        case TouchPhase::Stationary:
            break;
        }
    }
    // A tap queued as Began, Ended leaves its Ended here; in the next frame the touch turns
    // Stationary, then Ended, and the frame after that drops it.
    m_pending = std::move(later);
}

} // namespace engine
