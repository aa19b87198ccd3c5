#pragma once

#include "engine/render/DrawList.h"

namespace engine {

class Camera;
struct CameraView;
class ShapeMasks;

/// What board renderers draw into: the frame's list, the camera they are seen through (and
/// its projection), the shared shape bakes and how many window pixels one reference pixel
/// covers.
struct BoardDrawContext {
    DrawList& list;
    Camera& camera;
    const CameraView& view;
    ShapeMasks& masks;
    float pixelScale = 1;
    int maxMaskTexels = 512;
};

/// A board renderer: drawn back to front by its distance from the camera.
class BoardRenderer {
public:
    virtual ~BoardRenderer() = default;
    /// Distance along the camera's view axis used for sorting (smaller is nearer).
    virtual float sortDistance(const CameraView& view) const = 0;
    virtual void drawBoard(BoardDrawContext& ctx) = 0;
};

} // namespace engine
