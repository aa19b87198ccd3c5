#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// Knows what the window shows from what each drawable of the last drawn frame recorded,
/// and tells how the frame just recorded differs from it. Each drawable's record is a hash
/// of the triangles, colours, textures and clips it put into the draw list, so nothing is
/// asked of the drawables themselves: whatever changes what one draws changes its record,
/// and a drawable that recorded the same as last time needs no drawing again.
class FrameCache final {
public:
    struct Change {
        enum class Kind {
            None,  ///< the frame is the one shown
            Areas, ///< the same drawables in the same order, some of them drawn otherwise
            Whole, ///< draw it all
        };
        Kind kind = Kind::Whole;
        /// Areas: where the changed drawables were and are now (reference pixels), as the
        /// few areas that are cheapest to draw again.
        std::vector<Rect> areas;
        /// Areas: the first index of the first changed drawable (what lies before it in the
        /// list is as last drawn).
        uint32_t firstChanged = 0;
    };

    /// Starts a frame's record; `frameKey` hashes what the frame as a whole is drawn with
    /// (the viewport, and so the pixel grid, and the background).
    void beginFrame(const DrawList& list, uint64_t frameKey);
    /// Marks where the next drawable starts in the list; the one before ends there.
    void beginDrawable(const DrawList& list);
    /// Ends the record and compares it with the frame last drawn; `whole`: draw it all in
    /// any case. Unless nothing changed, the record becomes the frame drawn.
    Change endFrame(const DrawList& list, bool whole);

private:
    /// What one drawable put into the list.
    struct Record {
        uint64_t look = 0;
        Rect bounds;
        uint32_t firstIndex = 0;
    };
    void closeDrawable(const DrawList& list);
    Change changedAreas() const;
    void keep(const DrawList& list);

    std::vector<Record> m_recording, m_drawn;
    uint64_t m_recordingKey = 0, m_drawnKey = 0;
    bool m_hasDrawn = false;
    bool m_open = false;
    size_t m_firstVertex = 0, m_firstIndex = 0;
    /// Records know textures by address: holding the drawn frame's sprites keeps a new
    /// sprite from taking a dead one's address and passing for it.
    std::vector<std::shared_ptr<const Sprite>> m_textures;
};

/// A hash of what the list holds from these positions on: its triangles (relative to the
/// first vertex), colours, textures with their revisions, and clips.
uint64_t lookFrom(const DrawList& list, size_t firstVertex, size_t firstIndex);
/// The box around the list's vertices from `firstVertex` on; empty when there are none.
Rect boundsFrom(const DrawList& list, size_t firstVertex);

} // namespace engine
