/*
 * Finds which parts of a frame differ from the last one drawn by hashing and bounding what each
 * drawable appended to the draw list. A frame runs beginFrame, then beginDrawable ahead of each
 * drawable's output, then endFrame, which closes the last record. Records are compared by
 * position, so a different count or frame key means drawing everything. Otherwise the old and new
 * bounds of changed records are merged into a few areas.
 */
#include "engine/render/FrameCache.h"

#include "engine/render/ChangeKey.h"
#include "engine/render/DirtyAreas.h"

#include <algorithm>

namespace engine {

uint64_t lookFrom(const DrawList& list, size_t firstVertex, size_t firstIndex) {
    ChangeKey key;
    const auto& v = list.vertices();
    const auto& indices = list.indices();
    key.addBytes(v.data() + firstVertex, (v.size() - firstVertex) * sizeof(DrawVertex));
    const auto& commands = list.commands();
    size_t c = commands.size();
    // The list merges triangles of like texture and clip, so one command may span several
    // drawables. Stepping back finds the first command that reaches past firstIndex, even if it
    // began earlier.
    while (c > 0 && commands[c - 1].firstIndex + commands[c - 1].indexCount > firstIndex)
        --c;
    for (; c < commands.size(); ++c) {
        const DrawCommand& command = commands[c];
        key.add(command.texture.get());
        key.add(uint64_t(command.texture ? command.texture->revision : 0));
        key.add(command.clip.value_or(Rect{-1, -1, -1, -1}));
        // Indices count from the command's first vertex, which may be an earlier drawable's.
        const int shift = int(command.firstVertex) - int(firstVertex);
        // Rebasing makes the hash independent of how many vertices came before: with the command
        // at vertex 100 and the drawable at 140, shift is -40 and index 42 is hashed as 2.
        // Starting at firstIndex leaves out an earlier drawable's share of a merged command.
        for (size_t i = std::max<size_t>(command.firstIndex, firstIndex);
             i < command.firstIndex + command.indexCount; ++i)
            key.add(indices[i] + shift);
    }
    return key.value();
}

Rect boundsFrom(const DrawList& list, size_t firstVertex) {
    const auto& v = list.vertices();
    if (firstVertex >= v.size())
        return {};
    float l = v[firstVertex].position.x, r = l, t = v[firstVertex].position.y, b = t;
    for (size_t i = firstVertex + 1; i < v.size(); ++i) {
        l = std::min(l, v[i].position.x), r = std::max(r, v[i].position.x);
        t = std::min(t, v[i].position.y), b = std::max(b, v[i].position.y);
    }
    return {l, t, r - l, b - t};
}

void FrameCache::beginFrame(const DrawList& list, uint64_t frameKey) {
    m_recording.clear();
    m_recordingKey = frameKey;
    m_open = false;
    m_firstVertex = list.vertices().size();
    m_firstIndex = list.indices().size();
}

void FrameCache::beginDrawable(const DrawList& list) {
    closeDrawable(list);
    m_open = true;
    m_firstVertex = list.vertices().size();
    m_firstIndex = list.indices().size();
}

void FrameCache::closeDrawable(const DrawList& list) {
    if (!m_open)
        return;
    m_open = false;
    m_recording.push_back({lookFrom(list, m_firstVertex, m_firstIndex),
                           boundsFrom(list, m_firstVertex), uint32_t(m_firstIndex)});
}

FrameCache::Change FrameCache::endFrame(const DrawList& list, bool whole) {
    closeDrawable(list);
    Change change;
    if (!whole && m_hasDrawn && m_recordingKey == m_drawnKey &&
        m_recording.size() == m_drawn.size()) {
        change = changedAreas();
        // Returning before keep() leaves the previous record and its held textures in place, as
        // they still describe what is shown.
        if (change.kind == Change::Kind::None)
            return change;
    }
    keep(list);
    return change;
}

FrameCache::Change FrameCache::changedAreas() const {
    // A pass over the draw list costs about as much as drawing this many reference pixels
    // more (a tenth of a screen width squared), and more passes than this stop paying.
    constexpr float kPassCost = 108.f * 108.f;
    constexpr size_t kMostAreas = 4;
    Change change;
    change.kind = Change::Kind::None;
    std::vector<Rect> areas;
    for (size_t i = 0; i < m_drawn.size(); ++i)
        if (m_drawn[i].look != m_recording[i].look) {
            // Records follow list order, so the first mismatch has the lowest index.
            if (change.kind == Change::Kind::None)
                change.firstChanged = m_recording[i].firstIndex;
            change.kind = Change::Kind::Areas;
            // The old place needs drawing again to uncover what lay behind, the new one to show
            // the drawable. An empty box, from a drawable that put in no vertices, is dropped by
            // the merge.
            areas.push_back(m_drawn[i].bounds);
            areas.push_back(m_recording[i].bounds);
        }
    // Two 100 x 100 boxes 50 apart unite to 25000, less than 20000 plus the pass cost of 11664, so
    // they join; 200 apart they unite to 40000 and stay separate.
    if (change.kind == Change::Kind::Areas)
        change.areas = mergeAreas(std::move(areas), kPassCost, kMostAreas);
    return change;
}

void FrameCache::keep(const DrawList& list) {
    // The swap hands the old buffer to the next recording, which beginFrame clears.
    m_drawn.swap(m_recording);
    m_drawnKey = m_recordingKey;
    m_hasDrawn = true;
    m_textures.clear();
    // Skips just adjacent repeats; a sprite held twice costs no more than a pointer.
    for (auto& c : list.commands())
        if (c.texture && (m_textures.empty() || m_textures.back() != c.texture))
            m_textures.push_back(c.texture);
}

} // namespace engine
