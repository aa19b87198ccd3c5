#pragma once

#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

/// A texture the renderer draws into, of the output's size, that keeps what was drawn
/// between frames (the frame cache, the base layer under what changes).
class TargetLayer final {
public:
    TargetLayer() = default;
    ~TargetLayer() { drop(); }
    TargetLayer(const TargetLayer&) = delete;
    TargetLayer& operator=(const TargetLayer&) = delete;

    /// Holds a texture of this size in the window's pixel format (so that drawing into it
    /// blends as drawing into the window would, and copying it changes no pixel): made
    /// anew, holding nothing yet, when there was none or one of another size. False when
    /// the renderer cannot make one.
    bool fit(SDL_Renderer* renderer, SDL_Window* window, int width, int height);
    void drop();

    SDL_Texture* texture() const { return m_texture; }
    explicit operator bool() const { return m_texture != nullptr; }
    /// Whether it holds what it is kept for (a whole frame, a base drawn up to an index).
    bool holds() const { return m_texture && m_holds; }
    void setHolds(bool holds) { m_holds = holds; }

private:
    SDL_Texture* m_texture = nullptr;
    int m_width = 0, m_height = 0;
    bool m_holds = false;
};

} // namespace engine
