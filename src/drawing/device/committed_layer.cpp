/*
 * Keeps the committed operations in order and draws them into a screen layer target. Add paints
 * only the new operation over what is already there, while RemoveLast and Resize clear the layer
 * and draw the whole list again. RenderForFile draws the same list, scaled, onto a target the
 * caller gives, switching each operation over to that target and back to the screen layer
 * afterwards. Every method of the class except Version holds the recursive lock_, and each change
 * to the list or size bumps version_, which the file-side cache compares.
 */
#include "drawing/device/committed_layer.h"

namespace Zivi {

namespace {
// How many committed operations can be taken back.
constexpr int kUndoDepth = 20;
} // namespace

// Asks the operation through QueryInterface, so the returned pointer holds the reference the query
// added; a null operation, or one that does not answer the interface, gives a null pointer.
ComPtr<IDrawGeometryOperation> DrawingOf(IImageOperation *operation)
{
    ComPtr<IDrawGeometryOperation> drawing;
    if (operation) operation->QueryInterface(IDrawGeometryOperation::kIid, drawing.PutVoid());
    return drawing;
}

// Both new targets are made before any member changes, so a failure in either leaves the previous
// targets and bitmaps in place, although width_ and height_ already hold the new size.
HRESULT CommittedLayer::Resize(Target *screenTarget, float width, float height, Target *imagingTarget,
                               float scale, float ratioX, float ratioY, bool force)
{
    if (!screenTarget || !imagingTarget) return E_INVALIDARG;
    std::lock_guard lock(lock_);
    width_ = width;
    height_ = height;
    ComPtr<Target> screen;
    HRESULT hr = screenTarget->CreateCompatibleRenderTarget({width, height}, &screen);
    if (FAILED(hr)) return hr;
    screen->BeginDraw();
    screen->Clear(nullptr);
    // A failing EndDraw on the freshly cleared screen target stops the resize here, before the
    // file target is even made.
    hr = screen->EndDraw();
    if (FAILED(hr)) return hr;
    ComPtr<Target> file;
    hr = imagingTarget->CreateCompatibleRenderTarget({width, height}, &file);
    if (FAILED(hr)) return hr;
    screenTarget_ = screen;
    fileTarget_ = file;
    // The bitmaps are the new targets' own images and must be fetched again, because the old ones
    // belong to the targets just replaced.
    screenTarget_->GetBitmap(&screenBitmap_);
    fileTarget_->GetBitmap(&fileBitmap_);
    dirty_ = true;
    // Bumping the version makes the next RenderForFile miss its cache, since the operations'
    // geometry changes below.
    ++version_;
    for (const auto &operation : operations_) {
        const auto drawing = DrawingOf(operation.Get());
        if (!drawing) continue;
        // With force each operation drops its device resources and loads its images again for the
        // new pair of targets; without it only the geometry is rescaled by scale and the
        // old-to-new size ratios.
        if (force) {
            drawing->DiscardDeviceResources();
            drawing->LoadImages(screenTarget_.Get(), fileTarget_.Get());
        }
        drawing->Rescale(screenTarget_.Get(), scale, ratioX, ratioY);
    }
    scale_ = scale;
    return RedrawLocked();
}

HRESULT CommittedLayer::Redraw()
{
    std::lock_guard lock(lock_);
    return RedrawLocked();
}

// The caller must hold lock_. Before the first Resize there is no screen target, so there is
// nothing to draw and the call succeeds. The bitmap is fetched again even when EndDraw fails, and
// EndDraw's result is what the call returns.
HRESULT CommittedLayer::RedrawLocked()
{
    if (!screenTarget_) return S_OK;
    screenTarget_->BeginDraw();
    screenTarget_->Clear(nullptr);
    for (const auto &operation : operations_)
        if (const auto drawing = DrawingOf(operation.Get())) drawing->Render(screenTarget_.Get());
    const HRESULT hr = screenTarget_->EndDraw();
    screenTarget_->GetBitmap(&screenBitmap_);
    return hr;
}

// Paints only the new operation over the existing pixels instead of redrawing the list. An
// operation without a drawing interface is still appended, just not drawn, and an EndDraw failure
// is returned after the operation has been appended.
HRESULT CommittedLayer::Add(IImageOperation *operation, float scale)
{
    if (!operation) return E_INVALIDARG;
    std::lock_guard lock(lock_);
    HRESULT hr = S_OK;
    if (screenTarget_) {
        if (const auto drawing = DrawingOf(operation)) {
            screenTarget_->BeginDraw();
            drawing->Render(screenTarget_.Get());
            hr = screenTarget_->EndDraw();
        }
    }
    scale_ = scale;
    operations_.push_back(ComPtr<IImageOperation>(operation));
    const int count = static_cast<int>(operations_.size());
    if (count > highWater_) highWater_ = count;
    // highWater_ never goes down in this class, so the floor only rises. For example, after 25
    // adds the high-water count is 25 and the floor is 5.
    if (highWater_ > kUndoDepth) floor_ = highWater_ - kUndoDepth;
    dirty_ = true;
    ++version_;
    return hr;
}

// operation may be null to drop the last one without taking it. A full redraw is needed because
// pixels already painted into the layer cannot be taken back one operation at a time.
HRESULT CommittedLayer::RemoveLast(ComPtr<IImageOperation> *operation)
{
    std::lock_guard lock(lock_);
    if (operations_.empty()) return E_FAIL;
    if (operation) *operation = operations_.back();
    operations_.pop_back();
    dirty_ = true;
    ++version_;
    return RedrawLocked();
}

HRESULT CommittedLayer::GetBitmap(ComPtr<Platform::Bitmap> *bitmap)
{
    if (!bitmap) return E_POINTER;
    std::lock_guard lock(lock_);
    *bitmap = screenBitmap_;
    // The bitmap is handed out even when it is null, which is the case before the first Resize;
    // the status then reports E_FAIL.
    return screenBitmap_ ? S_OK : E_FAIL;
}

HRESULT CommittedLayer::RenderForFile(Target *target, ComPtr<Platform::Bitmap> *bitmap, float scale)
{
    if (!target || !bitmap) return E_INVALIDARG;
    std::lock_guard lock(lock_);
    // The recording asks for the same target and scale on every frame: while no operation came
    // or went and nothing else drew on the target (its pixels' key changes with every change),
    // the target still holds them, and nothing is rebuilt or loaded again.
    if (target == fileCache_.target.Get() && scale == fileCache_.scale && version_ == fileCache_.version
        && fileCache_.bitmap && target->PixelsNow().cacheKey() == fileCache_.pixelsKey) {
        *bitmap = fileCache_.bitmap;
        return S_OK;
    }
    // Visits only operations that have a drawing interface and tells the step whether each one is
    // a pasted image. If GetKind sets nothing, kind stays None.
    auto forEach = [this](auto &&step) {
        for (const auto &operation : operations_) {
            const auto drawing = DrawingOf(operation.Get());
            if (!drawing) continue;
            OperationKind kind = OperationKind::None;
            drawing->GetKind(&kind);
            step(drawing.Get(), kind == OperationKind::PastedImage);
        }
    };
    // Brushes, styles and pictures belong to no target here, so the operations keep them (an
    // imported picture is read from its file once); only their geometry is made for the target.
    forEach([target](IDrawGeometryOperation *drawing, bool pasted) {
        drawing->UseFileTarget(target, 1);
        if (pasted) drawing->UseScreenBitmap(0);
    });

    target->BeginDraw();
    target->Clear(nullptr);
    // The scale is composed with whatever transform the target already had, and the saved
    // transform is put back before EndDraw, so the caller's target is left as it was found.
    const Platform::Matrix3x2 saved = target->GetTransform();
    target->SetTransform(saved * Platform::Matrix3x2::Scale(scale, scale));
    for (const auto &operation : operations_)
        if (const auto drawing = DrawingOf(operation.Get())) drawing->Render(target);
    target->SetTransform(saved);
    HRESULT hr = target->EndDraw();
    if (SUCCEEDED(hr)) hr = target->GetBitmap(bitmap);
    // The cache holds a reference to the target, and the pixels' key is read after drawing so that
    // it matches the picture just made; any failure empties the cache so that the next call draws
    // again.
    if (SUCCEEDED(hr)) fileCache_ = {ComPtr<Target>(target), *bitmap, scale, version_, target->PixelsNow().cacheKey()};
    else fileCache_ = {};

    // Back to the screen layer, whatever the file side gave.
    Target *screen = screenTarget_.Get();
    // Runs whether or not the file-side drawing succeeded, so the operations always draw for the
    // screen layer afterwards.
    forEach([screen](IDrawGeometryOperation *drawing, bool pasted) {
        drawing->UseFileTarget(screen, 0);
        if (pasted) drawing->UseScreenBitmap(1);
    });
    return hr;
}

int CommittedLayer::Count()
{
    std::lock_guard lock(lock_);
    return static_cast<int>(operations_.size());
}

int CommittedLayer::Floor()
{
    std::lock_guard lock(lock_);
    return floor_;
}

int CommittedLayer::HighWater()
{
    std::lock_guard lock(lock_);
    return highWater_;
}

// dirty_ is set by Add, RemoveLast and Resize, and only ClearDirty resets it.
bool CommittedLayer::IsDirty()
{
    std::lock_guard lock(lock_);
    return dirty_;
}

void CommittedLayer::ClearDirty()
{
    std::lock_guard lock(lock_);
    dirty_ = false;
}

} // namespace Zivi
