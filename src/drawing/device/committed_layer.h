// The committed annotation layer of a draw device: the finished operations, drawn once each
// into a canvas-sized screen layer as they are committed, and redrawn only after an undo or a
// resize. A file-side layer target of the same size serves image files.
//
// Lock order: the device's lock, then this layer's, then an operation's own.
#pragma once

#include <mutex>
#include <vector>

#include "drawing/operations/draw_geometry_operation_interface.h"
#include "platform/graphics/render_target.h"

namespace Zivi {

class CommittedLayer {
public:
    using Target = Platform::RenderTarget;

    // (Re)creates both layer targets at width × height and rebuilds the committed operations
    // for them (with force their device resources are remade first). E_INVALIDARG without
    // both targets.
    HRESULT Resize(Target *screenTarget, float width, float height, Target *imagingTarget, float scale,
                   float ratioX, float ratioY, bool force);
    // Draws every committed operation again into the cleared screen layer.
    HRESULT Redraw();
    // Draws the operation over the screen layer and appends it. The high-water count follows
    // the count; the floor stays 20 below it, so at most 20 steps can be undone.
    HRESULT Add(IImageOperation *operation, float scale);
    // Takes the last operation out (the caller gets the reference) and redraws; E_FAIL when
    // the layer is empty.
    HRESULT RemoveLast(ComPtr<IImageOperation> *operation);
    HRESULT GetBitmap(ComPtr<Platform::Bitmap> *bitmap);
    // Renders every committed operation onto the file-side target, scaled by scale about the
    // origin; the operations then draw for the screen again. Asked again for the same target
    // and scale with no operation added, removed or resized since and the target not drawn on
    // by anyone else, it gives the same picture without drawing.
    HRESULT RenderForFile(Target *target, ComPtr<Platform::Bitmap> *bitmap, float scale);

    int Count();
    // Changes whenever an operation is added or removed or the layer is resized.
    unsigned Version() const { return version_; }
    int Floor();
    int HighWater();
    bool IsDirty();
    void ClearDirty();

private:
    HRESULT RedrawLocked();

    std::recursive_mutex lock_;
    ComPtr<Target> screenTarget_;
    ComPtr<Platform::Bitmap> screenBitmap_;
    ComPtr<Target> fileTarget_;
    ComPtr<Platform::Bitmap> fileBitmap_;
    std::vector<ComPtr<IImageOperation>> operations_;
    float width_ = 0;
    float height_ = 0;
    float scale_ = 1;
    int floor_ = 0;
    int highWater_ = 0;
    bool dirty_ = false;
    // Counts the changes of the operations' list or size.
    unsigned version_ = 0;
    // The last file-side rendering; holding the target keeps its address from being reused.
    struct FileRendering {
        ComPtr<Target> target;
        ComPtr<Platform::Bitmap> bitmap;
        float scale = 0;
        unsigned version = 0;
        qint64 pixelsKey = 0;
    } fileCache_;
};

// The drawing interface of a listed operation; null when it has none.
ComPtr<IDrawGeometryOperation> DrawingOf(IImageOperation *operation);

} // namespace Zivi
