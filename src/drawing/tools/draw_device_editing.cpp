// The draw device's editing commands: erase all, duplicate, cut out, the selection copies
// they use, and carrying the current operation over to another page.
#include <QDateTime>
#include <QDir>
#include <cmath>

#include "drawing/device/device_notifications.h"
#include "drawing/device/draw_device.h"
#include "platform/graphics/bitmap_loader.h"
#include "platform/imagefile/image_file_writer.h"
#include "base/log.h"
#include "platform/paths/working_folder.h"

namespace Zivi {

namespace {

    // Prefix for the log lines that WriteSelectionPicture writes.
    constexpr const char *kSourceName = "DrawDeviceEditing";
    // Copies are placed this many canvas pixels right of and below their source.
    constexpr float kCopyOffset = 20.0f;

    // True when the two points differ, so a click without a drag (start equal to end) does not
    // count as a selection.
    bool Distinct(Platform::Point2F a, Platform::Point2F b)
    {
        return !(a == b);
    }

} // namespace

// Takes the rectangle spanned by the first and last of lastPoints_ and copies it from the canvas
// target into screenSelectionBitmap_. When a file target exists, it also copies the same rectangle
// from the layer rendered for file into fileSelectionBitmap_. For example, points (30,40) and
// (10,100) give width 20, height 60, left 10 and top 40, so the rect is {10,40,30,100}.
HRESULT DrawDevice::CopySelection()
{
    if (lastPoints_.size() < 2 || !canvasTarget_) return E_FAIL;
    const Point a = lastPoints_.front();
    const Point b = lastPoints_.back();
    // The float differences are truncated, so a drag narrower than one pixel gives 0 and the
    // method returns E_FAIL below.
    const auto width = static_cast<std::uint32_t>(std::abs(b.x - a.x));
    const auto height = static_cast<std::uint32_t>(std::abs(b.y - a.y));
    if (!width || !height) return E_FAIL;
    // Clamping to 0 keeps a negative coordinate out of the float-to-unsigned conversion.
    const auto left = static_cast<std::uint32_t>(std::max(0.0f, std::min(a.x, b.x)));
    const auto top = static_cast<std::uint32_t>(std::max(0.0f, std::min(a.y, b.y)));
    const Platform::RectU rect { left, top, left + width, top + height };

    // The 96 defaults are passed on to GetDpi, so the new bitmap gets the canvas target's DPI.
    float dpiX = 96;
    float dpiY = 96;
    canvasTarget_->GetDpi(&dpiX, &dpiY);
    ComPtr<Platform::Bitmap> screen;
    HRESULT hr = canvasTarget_->CreateBitmap({ width, height }, nullptr, 0, dpiX, dpiY, &screen);
    // The member is replaced only after both the create and the copy succeed, so a failure keeps
    // the previous screen selection.
    if (SUCCEEDED(hr)) hr = screen->CopyFromRenderTarget(nullptr, canvasTarget_.Get(), &rect);
    if (FAILED(hr)) return hr;
    screenSelectionBitmap_ = screen;

    if (fileTarget_) {
        ComPtr<Platform::Bitmap> committed;
        // Renders the committed layer into the file target at scale 1.0; the result is the source
        // for the file-sized copy.
        hr = layer_.RenderForFile(fileTarget_.Get(), &committed, 1.0f);
        // The rectangle was computed above, so refreshing lastPoints_ here affects only later
        // calls.
        if (const auto current = DrawingOf(currentOperation_.Get()))
            current->GetPoints(&lastPoints_);
        ComPtr<Platform::Bitmap> file;
        if (SUCCEEDED(hr)) {
            fileTarget_->GetDpi(&dpiX, &dpiY);
            hr = fileTarget_->CreateBitmap({ width, height }, nullptr, 0, dpiX, dpiY, &file);
        }
        if (SUCCEEDED(hr)) hr = file->CopyFromBitmap(nullptr, committed.Get(), &rect);
        if (FAILED(hr)) return hr;
        fileSelectionBitmap_ = file;
    }
    return S_OK;
}

// A new edit discards the redo history, so redo is reported as unavailable. Undo is reported as
// available only when the committed layer holds at least one operation.
void DrawDevice::PostEditState()
{
    ClearRedoList();
    PostDeviceNotification(window_, kNotifyRedoPossible, 0);
    if (layer_.Count() > 0) PostDeviceNotification(window_, kNotifyUndoPossible, 1);
}

// Gives the operation two points: the first and last of currentPoints_, each moved by kCopyOffset,
// so the copy keeps its source's size. For example, (10,10)-(60,40) becomes (30,30)-(80,60). With
// no canvas or no points it adds nothing and returns S_OK; otherwise only the second AddPoint's
// result is returned.
HRESULT DrawDevice::AddOffsetCopyPoints(IDrawGeometryOperation *operation)
{
    if (!canvasTarget_ || currentPoints_.empty()) return S_OK;
    const Point first = currentPoints_.front();
    const Point last = currentPoints_.back();
    operation->AddPoint(canvasTarget_.Get(), first.x + kCopyOffset, first.y + kCopyOffset);
    return operation->AddPoint(canvasTarget_.Get(), last.x + kCopyOffset, last.y + kCopyOffset);
}

// The path comes from the current time. An empty path means E_FAIL. Without a file selection
// bitmap nothing is written, but the path is still set and S_OK is returned.
HRESULT DrawDevice::WriteSelectionPicture(QString *path)
{
    *path = SelectionImagePath(QDateTime::currentDateTime());
    if (path->isEmpty()) {
        WriteLog("%s:%d:no working folder for the selection picture", kSourceName, __LINE__);
        return E_FAIL;
    }
    if (fileSelectionBitmap_) {
        const HRESULT written = Platform::WriteImageFile(*path, fileSelectionBitmap_->Image());
        if (FAILED(written)) {
            WriteLog("%s:%d:selection picture not written Result = %x", kSourceName, __LINE__,
                static_cast<unsigned>(written));
            return written;
        }
    }
    return S_OK;
}

// Builds a PastedImage operation with the current colours, scale, stroke width and screen
// selection bitmap, plus the file bitmap and its path when one exists. It is placed offset from
// currentPoints_ and made current. The work vectors then describe the copy, so repeated duplicates
// step 20 pixels further each time.
HRESULT DrawDevice::PlaceSelectionCopy(const QString &path)
{
    ComPtr<IImageOperation> created;
    HRESULT hr = CreateDrawGeometryOperation(&created);
    if (FAILED(hr)) return hr;
    const auto pasted = DrawingOf(created.Get());
    pasted->SetKind(OperationKind::PastedImage);
    pasted->SetLineColor(lineColor_.r, lineColor_.g, lineColor_.b, lineColor_.a);
    pasted->SetFillColor(fillColor_.r, fillColor_.g, fillColor_.b, fillColor_.a);
    pasted->SetScale(targetScale_, nullptr);
    pasted->SetStrokeWidth(strokeWidth_);
    pasted->UseScreenBitmap(1);
    pasted->SetScreenBitmap(screenSelectionBitmap_.Get());
    if (fileSelectionBitmap_) pasted->SetFileBitmap(fileSelectionBitmap_.Get(), path);
    AddOffsetCopyPoints(pasted.Get());
    // From here on, hit tests and drags in the pointer handlers act on the copy.
    currentOperation_ = created;
    pasted->GetHandles(&currentHandles_);
    pasted->GetPoints(&currentPoints_);
    return S_OK;
}

// Restores the tool after a failed duplicate or cut. Interaction becomes 2 while an operation is
// still current, and 0 otherwise.
void DrawDevice::KeepSelection()
{
    tools_.effectiveTool = tools_.selectedTool;
    tools_.interaction = currentOperation_ ? 2 : 0;
}

// Commits an EraseArea operation, either over the dragged selection or over the whole canvas.
// Present runs only after the locked block has ended.
HRESULT DrawDevice::EraseAll()
{
    {
        std::lock_guard lock(lock_);
        ComPtr<IImageOperation> created;
        const HRESULT hr = CreateDrawGeometryOperation(&created);
        if (FAILED(hr)) return hr;
        const auto erase = DrawingOf(created.Get());
        erase->SetKind(OperationKind::EraseArea);
        erase->SetScale(targetScale_, nullptr);
        // All four conditions are needed, so with any other tool, or after a click without a drag,
        // the whole page is erased.
        const bool selection = tools_.effectiveTool == 9 && tools_.interaction != 0
            && !currentPoints_.empty() && Distinct(selectionStart_, selectionEnd_);
        Point from { 0, 0 };
        // canvasWidth_ and canvasHeight_ are used only when there is no canvas target; otherwise
        // the target's size replaces them.
        Point to { static_cast<float>(canvasWidth_), static_cast<float>(canvasHeight_) };
        if (selection) {
            from = currentPoints_.front();
            to = currentPoints_.back();
        } else if (canvasTarget_) {
            const Platform::SizeF size = canvasTarget_->GetSize();
            to = { size.width, size.height };
        }
        erase->AddPoint(canvasTarget_.Get(), from.x, from.y);
        erase->AddPoint(canvasTarget_.Get(), to.x, to.y);
        CommitOperation(created.Get(), 1);
        if (layer_.Count() > 0) PostDeviceNotification(window_, kNotifyUndoPossible, 1);
        ClearRedoList();
        PostDeviceNotification(window_, kNotifyRedoPossible, 0);
    }
    return Present();
}

// A selection becomes a pasted picture copy. Rectangle, Ellipse and ImportedImage get a new
// operation of the same kind, offset by kCopyOffset. Every other kind only restores the selected
// tool and returns S_OK.
HRESULT DrawDevice::Duplicate()
{
    std::lock_guard lock(lock_);
    const OperationKind kind = tools_.currentKind;
    if (kind == OperationKind::Selection) {
        QString path;
        HRESULT hr = WriteSelectionPicture(&path);
        if (SUCCEEDED(hr)) hr = PlaceSelectionCopy(path);
        // On failure no copy becomes current, and KeepSelection restores the tool and interaction.
        if (FAILED(hr)) {
            KeepSelection();
            return hr;
        }
        // Marks the selection as used, so a later CutOut takes the branch that only drops the
        // selection instead of cutting a hole.
        cutCount_ = 1;
        PostEditState();
        tools_.effectiveTool = tools_.selectedTool;
        tools_.interaction = screenSelectionBitmap_ ? 2 : 0;
        return Present();
    }
    if (kind == OperationKind::Rectangle || kind == OperationKind::Ellipse
        || kind == OperationKind::ImportedImage) {
        // Deselecting the source leaves the new copy as the only operation showing handles.
        if (const auto current = DrawingOf(currentOperation_.Get())) current->SetSelected(0);
        ComPtr<IImageOperation> created;
        const HRESULT hr = NewPenOperation(kind, strokeWidth_, &created);
        if (FAILED(hr)) return hr;
        const auto copy = DrawingOf(created.Get());
        // Every copy gets lastImportPath_, but images are loaded only for ImportedImage.
        copy->SetImagePath(lastImportPath_);
        if (kind == OperationKind::ImportedImage && canvasTarget_)
            copy->LoadImages(canvasTarget_.Get(), fileTarget_.Get());
        AddOffsetCopyPoints(copy.Get());
        currentOperation_ = created;
        copy->GetHandles(&currentHandles_);
        copy->GetPoints(&currentPoints_);
        tools_.effectiveTool = tools_.selectedTool;
        PostEditState();
        return Present();
    }
    tools_.effectiveTool = tools_.selectedTool;
    return S_OK;
}

// For a selection that has not been cut and is not a pasted copy, this writes the picture, commits
// a CutHole over the selected rectangle and places a pasted copy. For Rectangle, Ellipse and
// ImportedImage, the current operation is dropped without a commit. Any other kind only restores
// the tool.
HRESULT DrawDevice::CutOut()
{
    std::lock_guard lock(lock_);
    const OperationKind kind = tools_.currentKind;
    if (kind == OperationKind::Selection) {
        OperationKind currentKind = OperationKind::None;
        if (const auto current = DrawingOf(currentOperation_.Get())) current->GetKind(&currentKind);
        // cutCount_ is zeroed by MouseDown on a new selection and by RestoreOperation, and raised
        // by Duplicate and by the cut below.
        if (cutCount_ == 0 && currentKind != OperationKind::PastedImage) {
            // The picture is written before the hole is made, so a failure leaves the page as
            // it was.
            QString path;
            const HRESULT written = WriteSelectionPicture(&path);
            if (FAILED(written)) {
                KeepSelection();
                return written;
            }
            // With fewer than two points no hole is committed, but the picture copy is still
            // placed.
            if (currentPoints_.size() >= 2) {
                ComPtr<IImageOperation> hole;
                HRESULT hr = CreateDrawGeometryOperation(&hole);
                if (FAILED(hr)) return hr;
                const auto drawing = DrawingOf(hole.Get());
                drawing->SetKind(OperationKind::CutHole);
                drawing->SetScale(targetScale_, nullptr);
                drawing->AddPoint(
                    canvasTarget_.Get(), currentPoints_.front().x, currentPoints_.front().y);
                drawing->AddPoint(
                    canvasTarget_.Get(), currentPoints_.back().x, currentPoints_.back().y);
                CommitOperation(hole.Get(), 1);
            }
            const HRESULT hr = PlaceSelectionCopy(path);
            if (FAILED(hr)) return hr;
            tools_.effectiveTool = tools_.selectedTool;
            tools_.interaction = screenSelectionBitmap_ ? 2 : 0;
            PostEditState();
            // A second CutOut on the same selection now goes to the drop branch.
            ++cutCount_;
        } else {
            // Already cut, or itself a pasted copy: the selection is only dropped.
            currentOperation_ = nullptr;
            tools_.effectiveTool = tools_.selectedTool;
            tools_.interaction = 0;
            // With the selection gone, cut and duplicate are reported as unavailable.
            PostDeviceNotification(window_, kNotifyCutOutPossible, 0);
            PostDeviceNotification(window_, kNotifyDuplicatePossible, 0);
            ClearRedoList();
            PostDeviceNotification(window_, kNotifyRedoPossible, 0);
        }
        return Present();
    }
    if (kind == OperationKind::Rectangle || kind == OperationKind::Ellipse
        || kind == OperationKind::ImportedImage) {
        currentOperation_ = nullptr;
        tools_.effectiveTool = tools_.selectedTool;
        ClearRedoList();
        PostDeviceNotification(window_, kNotifyRedoPossible, 0);
        PostDeviceNotification(window_, kNotifyCutOutPossible, 0);
        PostDeviceNotification(window_, kNotifyDuplicatePossible, 0);
        return Present();
    }
    tools_.effectiveTool = tools_.selectedTool;
    return S_OK;
}

// Fills each non-null out-parameter from the current operation. With no current operation the
// outputs are left untouched, and the method returns S_OK in every case. Its results are the
// inputs RestoreOperation takes.
HRESULT DrawDevice::GetCurrentOperation(
    std::vector<Point> *points, OperationKind *kind, QString *path)
{
    std::lock_guard lock(lock_);
    const auto current = DrawingOf(currentOperation_.Get());
    if (!current) return S_OK;
    if (points) current->GetPoints(points);
    if (kind) current->GetKind(kind);
    if (path) current->GetImagePath(path);
    return S_OK;
}

// Rebuilds an operation on this device and scales the points from the source canvas size. For
// example, a source of 800x600 on a 1600x1200 canvas gives sx = sy = 2, so (100,50) becomes
// (200,100). A zero source dimension keeps that axis's scale at 1.
HRESULT DrawDevice::RestoreOperation(std::vector<Point> points, OperationKind kind, int tool,
    const QString &path, std::uint32_t sourceWidth, std::uint32_t sourceHeight)
{
    {
        std::lock_guard lock(lock_);
        tools_.effectiveTool = tool;
        tools_.selectedTool = tool;
        // The tool is applied even when there is nothing to restore.
        if (kind == OperationKind::None || points.empty()) return S_OK;

        currentOperation_ = nullptr;
        if (kind == OperationKind::CutHole) {
            // For CutHole only an empty operation is created; no kind, points or handles are set
            // on it.
            CreateDrawGeometryOperation(&currentOperation_);
        } else {
            // With withStart false, SetUpOperation adds no start points, so the operation holds
            // only the scaled points added below.
            const HRESULT hr = SetUpOperation(kind, {}, strokeWidth_, false);
            if (FAILED(hr)) return hr;
            const auto restored = DrawingOf(currentOperation_.Get());
            if (canvasTarget_) {
                const float sx = sourceWidth
                    ? static_cast<float>(canvasWidth_) / static_cast<float>(sourceWidth)
                    : 1.0f;
                const float sy = sourceHeight
                    ? static_cast<float>(canvasHeight_) / static_cast<float>(sourceHeight)
                    : 1.0f;
                // The scaled values are written back into points, so the text box, selection ends
                // and lastPoints_ below all use this canvas's coordinates.
                for (Point &p : points) {
                    p = { p.x * sx, p.y * sy };
                    restored->AddPoint(canvasTarget_.Get(), p.x, p.y);
                }
            }
            restored->GetHandles(&currentHandles_);
            restored->GetPoints(&currentPoints_);
            if (kind == OperationKind::TextBox && editor_) {
                editor_->SetFont(EditorFont(font_));
                const Point a = points.front();
                const Point b = points.back();
                // The width and height are truncated to whole pixels; for example, 120.8 becomes
                // 120.
                editor_->SetLayoutBox(std::min(a.x, b.x), std::min(a.y, b.y),
                    static_cast<float>(static_cast<int>(std::abs(b.x - a.x))),
                    static_cast<float>(static_cast<int>(std::abs(b.y - a.y))), false);
            }
            if (kind == OperationKind::PastedImage || kind == OperationKind::ImportedImage) {
                restored->SetImagePath(path);
                if (canvasTarget_ && fileTarget_)
                    restored->LoadImages(canvasTarget_.Get(), fileTarget_.Get());
            }
            // Each selection bitmap is replaced only if its load from the saved picture succeeds;
            // otherwise the previous one is kept and passed on.
            if (kind == OperationKind::PastedImage && canvasTarget_ && fileTarget_) {
                ComPtr<Platform::Bitmap> screen;
                ComPtr<Platform::Bitmap> file;
                if (SUCCEEDED(
                        Platform::LoadBitmapFromFile(canvasTarget_.Get(), path, 0, 0, &screen)))
                    screenSelectionBitmap_ = screen;
                if (SUCCEEDED(Platform::LoadBitmapFromFile(fileTarget_.Get(), path, 0, 0, &file)))
                    fileSelectionBitmap_ = file;
                restored->SetScreenBitmap(screenSelectionBitmap_.Get());
                restored->UseScreenBitmap(1);
            }
            if (kind == OperationKind::Selection || kind == OperationKind::PastedImage) {
                selectionStart_ = points.front();
                selectionEnd_ = points.back();
            }
            if (kind == OperationKind::Selection && points.size() > 1) {
                lastPoints_ = points;
                // The selection is recaptured from this page's canvas at the scaled position, and
                // cutCount_ is reset so the selection can be cut again.
                if (Distinct(selectionStart_, selectionEnd_)) CopySelection();
                cutCount_ = 0;
            }
        }
        // These are the same icon numbers NewOperationCursor uses for the freehand and eraser
        // tools.
        ShowCursor(kind == OperationKind::Freehand ? 255
                : kind == OperationKind::Eraser    ? 253
                                                   : kCursorHandle);
        tools_.interaction = 2;
        // As in MouseDown, the tool number is cast to OperationKind.
        tools_.currentKind = static_cast<OperationKind>(tool);
    }
    // ResetDevice runs after the lock scope has closed.
    return ResetDevice(1);
}

int DrawDevice::CutCount()
{
    std::lock_guard lock(lock_);
    return cutCount_;
}

// Each getter returns a ComPtr copy taken under the lock, so the caller holds its own reference.
ComPtr<Platform::Bitmap> DrawDevice::ScreenSelectionBitmap()
{
    std::lock_guard lock(lock_);
    return screenSelectionBitmap_;
}

ComPtr<Platform::Bitmap> DrawDevice::FileSelectionBitmap()
{
    std::lock_guard lock(lock_);
    return fileSelectionBitmap_;
}

ComPtr<Platform::Bitmap> DrawDevice::AnnotationBitmap()
{
    std::lock_guard lock(lock_);
    return annotationBitmap_;
}

} // namespace Zivi
