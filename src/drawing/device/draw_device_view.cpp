// View commands, pen properties, status notices, page activation, committing, undo and redo.
#include <algorithm>
#include <utility>

#include "drawing/device/device_notifications.h"
#include "drawing/device/draw_device.h"
#include "drawing/device/pen_settings.h"
#include "settings/localisation.h"
#include "settings/text_table.h"

namespace Zivi {

namespace {

// Interval of the repeating timer HoldZoom starts; each tick calls StepZoom once.
constexpr UINT kZoomIntervalMs = 30;
// Zoom change per tick: at 30 ms a tick, one second of holding moves zoom by about 33 × 0.025 ≈
// 0.83.
constexpr float kZoomStep = 0.025f;
// Bounds StepZoom clamps to; SetZoom accepts only 1 to 4, so a held button can reach twice what
// SetZoom allows.
constexpr float kZoomTimerMin = 1.0f;
constexpr float kZoomTimerMax = 8.0f;

// Any nonzero value reads as On.
QString OnOff(int on) { return LookupText(on ? u"On" : u"Off"); }

} // namespace

// Fills the member notice_ with caption, newline and state, the icon path under the program
// resources folder and the resource number, then posts the address of that member to the window.
void DrawDevice::PostNotice(const QString &captionKey, const QString &state, const QString &icon, int number)
{
    notice_.text = LookupText(captionKey) + QStringLiteral("\n") + state;
    notice_.iconFile = ProgramResourcesFolder() + icon;
    notice_.resourceId = number;
    PostDeviceNotification(window_, kNotifyStatusNotice, reinterpret_cast<LPARAM>(&notice_));
}

// Stores the flag and posts the Freeze notice on every call, whether or not the value changed.
HRESULT DrawDevice::SetFreeze(int on)
{
    std::lock_guard lock(lock_);
    freeze_ = on;
    PostNotice(QStringLiteral("Freeze"), OnOff(on), QStringLiteral("button_freeze.png"), 199);
    return S_OK;
}

// Clears the flag without posting a notice, unlike SetFreeze(0).
void DrawDevice::ClearFreeze()
{
    std::lock_guard lock(lock_);
    freeze_ = 0;
}

HRESULT DrawDevice::SetFlipHorizontal(int on)
{
    std::lock_guard lock(lock_);
    view_.flipHorizontal = on;
    PostNotice(QStringLiteral("Flip Horizontal"), OnOff(on), QStringLiteral("button_fliph.png"), 196);
    return S_OK;
}

HRESULT DrawDevice::SetFlipVertical(int on)
{
    std::lock_guard lock(lock_);
    view_.flipVertical = on;
    PostNotice(QStringLiteral("Flip Vertical"), OnOff(on), QStringLiteral("button_flipv.png"), 197);
    return S_OK;
}

// Flips of the capture path, kept apart from the user's flips so BuildViewTransform applies both;
// no notice is shown for them.
HRESULT DrawDevice::SetSourceFlip(int horizontal, int vertical)
{
    std::lock_guard lock(lock_);
    view_.sourceFlipHorizontal = horizontal;
    view_.sourceFlipVertical = vertical;
    return S_OK;
}

HRESULT DrawDevice::SetRotation(float degrees)
{
    std::lock_guard lock(lock_);
    view_.rotation = degrees;
    // Shown as the turn of the picture against the clock; never as "-0".
    const double shown = degrees == 0.0f ? 0.0 : -static_cast<double>(degrees);
    // The value is rounded to whole degrees; example: 90 is shown as -90, and -45 as 45.
    PostNotice(QStringLiteral("Rotate"), QString::asprintf("%0.f", shown + 0.0), QStringLiteral("tip_rotate.png"), 233);
    return S_OK;
}

// A factor outside 1 to 4 leaves zoom unchanged, but the frame is still presented; no notice is
// posted, unlike StepZoom.
HRESULT DrawDevice::SetZoom(float factor)
{
    {
        std::lock_guard lock(lock_);
        if (factor >= 1.0f && factor <= 4.0f) view_.zoom = factor;
    }
    // Present runs only after the inner scope has let go of lock_.
    return Present();
}

void DrawDevice::StepZoom(bool zoomIn)
{
    {
        std::lock_guard lock(lock_);
        // Example: 7.99 + 0.025 clamps to 8.0, and 1.0 - 0.025 clamps to 1.0, so the notice then
        // reads 1.0x.
        view_.zoom = std::clamp(view_.zoom + (zoomIn ? kZoomStep : -kZoomStep), kZoomTimerMin, kZoomTimerMax);
        PostNotice(zoomIn ? QStringLiteral("Zoom In") : QStringLiteral("Zoom Out"),
                   QString::asprintf("%0.1fx", static_cast<double>(view_.zoom)),
                   zoomIn ? QStringLiteral("button_zoom_in.png") : QStringLiteral("button_zoom_out.png"),
                   zoomIn ? 239 : 240);
    }
    Present();
}

// Each call first stops this direction's timer, so repeated presses never leave two running; a
// press then starts a new one that calls StepZoom every kZoomIntervalMs, and a release leaves it
// stopped.
void DrawDevice::HoldZoom(bool zoomIn, int pressed)
{
    // A reference, so the new id is stored in the member itself.
    std::uintptr_t &timer = zoomIn ? zoomInTimer_ : zoomOutTimer_;
    Platform::KillTimer(nullptr, timer);
    timer = 0;
    if (pressed) timer = Platform::SetTimer(kZoomIntervalMs, [this, zoomIn] { StepZoom(zoomIn); });
}

HRESULT DrawDevice::HoldZoomOut(int pressed)
{
    HoldZoom(false, pressed);
    return S_OK;
}

HRESULT DrawDevice::HoldZoomIn(int pressed)
{
    HoldZoom(true, pressed);
    return S_OK;
}

// Only stored: unlike the border colour, it is not written to the settings and no Present follows.
HRESULT DrawDevice::SetBackgroundColor(float r, float g, float b, float a)
{
    std::lock_guard lock(lock_);
    backgroundColor_ = {r, g, b, a};
    return S_OK;
}

// The brush, if one exists yet, takes the colour at once, and the colour is saved to the settings.
HRESULT DrawDevice::SetBorderColor(float r, float g, float b, float a)
{
    {
        std::lock_guard lock(lock_);
        borderColor_ = {r, g, b, a};
        if (borderBrush_) borderBrush_->SetColor(borderColor_);
        WriteBorderColorSetting(borderColor_);
    }
    return Present();
}

HRESULT DrawDevice::SetLineColor(float r, float g, float b, float a)
{
    {
        std::lock_guard lock(lock_);
        lineColor_ = {r, g, b, a};
        WriteLineColorSetting(lineColor_);
        // A shape being drawn or edited takes the new colour too; when DrawingOf yields nothing,
        // only the pen colour changes.
        if (const auto current = DrawingOf(currentOperation_.Get())) current->SetLineColor(r, g, b, a);
    }
    return Present();
}

HRESULT DrawDevice::SetFillColor(float r, float g, float b, float a)
{
    {
        std::lock_guard lock(lock_);
        fillColor_ = {r, g, b, a};
        WriteFillColorSetting(fillColor_);
        if (const auto current = DrawingOf(currentOperation_.Get())) current->SetFillColor(r, g, b, a);
    }
    return Present();
}

HRESULT DrawDevice::SetStrokeWidth(float width)
{
    {
        std::lock_guard lock(lock_);
        strokeWidth_ = width;
        // The setting keeps only the integer part (15.7 is stored as 15), while the live width
        // keeps the fraction.
        WriteStrokeWidthSetting(width);
        if (const auto current = DrawingOf(currentOperation_.Get())) current->SetStrokeWidth(width);
    }
    return Present();
}

HRESULT DrawDevice::SetTextFont(const FontRecord &font)
{
    {
        std::lock_guard lock(lock_);
        font_ = font;
        // Family and size are kept apart from the whole record; the text editor, if any, gets the
        // font converted by EditorFont.
        fontFamily_ = font.Family();
        fontSize_ = font.size;
        if (const auto current = DrawingOf(currentOperation_.Get())) current->SetFont(font_);
        if (editor_) editor_->SetFont(EditorFont(font_));
    }
    return Present();
}

// Builds a geometry operation with the current line and fill colours, target scale and font; the
// width is the caller's, not strokeWidth_. It takes no lock while reading the pen members, and out
// is set only on success.
HRESULT DrawDevice::NewPenOperation(OperationKind kind, float strokeWidth, ComPtr<IImageOperation> *out)
{
    ComPtr<IImageOperation> created;
    const HRESULT hr = CreateDrawGeometryOperation(&created);
    if (FAILED(hr)) return hr;
    const auto drawing = DrawingOf(created.Get());
    drawing->SetKind(kind);
    drawing->SetLineColor(lineColor_.r, lineColor_.g, lineColor_.b, lineColor_.a);
    drawing->SetFillColor(fillColor_.r, fillColor_.g, fillColor_.b, fillColor_.a);
    drawing->SetScale(targetScale_, nullptr);
    drawing->SetStrokeWidth(strokeWidth);
    drawing->SetFont(font_);
    *out = std::move(created);
    return S_OK;
}

// Switches this device's page in or out: any shape in progress is dropped and the tool returns to
// None, the text editor being reset only when a text box was the current kind.
HRESULT DrawDevice::SetActive(int active, const Platform::ColorF *borderColor, int dropFrames)
{
    std::lock_guard lock(lock_);
    active_ = active;
    // Nonzero dropFrames releases both the frame bitmap and the shown frame bitmap.
    if (dropFrames) {
        frameBitmap_ = nullptr;
        shownFrameBitmap_ = nullptr;
    }
    // A null colour keeps the current border; a given one changes the brush but, unlike
    // SetBorderColor, is not saved.
    if (borderColor) {
        borderColor_ = *borderColor;
        if (borderBrush_) borderBrush_->SetColor(borderColor_);
    }
    if (tools_.currentKind == OperationKind::TextBox && editor_) editor_->ResetEditor();
    tools_.currentKind = OperationKind::None;
    currentOperation_ = nullptr;
    tools_.interaction = 0;
    // On activation the undo and redo buttons are set from this page's own layer and redo list.
    if (active) {
        PostDeviceNotification(window_, kNotifyUndoPossible, layer_.Count() > 0 ? 1 : 0);
        PostDeviceNotification(window_, kNotifyRedoPossible, redoList_.empty() ? 0 : 1);
    }
    return S_OK;
}

// Takes no lock; its callers here call it with lock_ held.
void DrawDevice::ClearRedoList() { redoList_.clear(); }

// Finishes a drawing against the window target, then adds it to the layer at the current target
// scale. Redo passes clearRedo 0 so the remaining redo entries survive; other callers pass nonzero
// to empty the list.
HRESULT DrawDevice::CommitOperation(IImageOperation *operation, int clearRedo)
{
    if (!operation) return E_INVALIDARG;
    std::lock_guard lock(lock_);
    if (const auto drawing = DrawingOf(operation)) drawing->Finish(windowTarget_.Get());
    const HRESULT hr = layer_.Add(operation, targetScale_);
    // The undo notice follows the layer count even when Add failed; hr is returned only after the
    // notices.
    if (layer_.Count() > 0) PostDeviceNotification(window_, kNotifyUndoPossible, 1);
    if (clearRedo) ClearRedoList();
    // Only the empty case is posted; a nonempty redo list leaves the redo state as it was.
    if (redoList_.empty()) PostDeviceNotification(window_, kNotifyRedoPossible, 0);
    return hr;
}

HRESULT DrawDevice::Undo()
{
    {
        std::lock_guard lock(lock_);
        ComPtr<IImageOperation> operation;
        // Nothing left to undo: E_FAIL returns before Present.
        if (FAILED(layer_.RemoveLast(&operation))) return E_FAIL;
        redoList_.push_back(operation);
        if (!redoList_.empty()) PostDeviceNotification(window_, kNotifyRedoPossible, 1);
        const int count = layer_.Count();
        // Undo turns off at an empty layer or when the count reaches layer_.Floor(); example: with
        // a floor of 3, undoing from 4 to 3 disables it.
        if (count == 0 || count == layer_.Floor()) PostDeviceNotification(window_, kNotifyUndoPossible, 0);
    }
    return Present();
}

HRESULT DrawDevice::Redo()
{
    {
        std::lock_guard lock(lock_);
        if (redoList_.empty()) return E_FAIL;
        // The newest undone operation is taken off the list before it is committed again.
        ComPtr<IImageOperation> operation = redoList_.back();
        redoList_.pop_back();
        if (redoList_.empty()) PostDeviceNotification(window_, kNotifyRedoPossible, 0);
        CommitOperation(operation.Get(), 0);
    }
    return Present();
}

DrawDevice::ToolState DrawDevice::GetToolState()
{
    std::lock_guard lock(lock_);
    return tools_;
}

void DrawDevice::SetToolState(const ToolState &state)
{
    std::lock_guard lock(lock_);
    tools_ = state;
}

// Caches the points and handles of the new operation; for null or a non-drawing operation both
// lists stay empty.
void DrawDevice::SetCurrentOperation(IImageOperation *operation)
{
    std::lock_guard lock(lock_);
    currentOperation_ = ComPtr<IImageOperation>(operation);
    currentPoints_.clear();
    currentHandles_.clear();
    if (const auto drawing = DrawingOf(operation)) {
        drawing->GetPoints(&currentPoints_);
        drawing->GetHandles(&currentHandles_);
    }
}

ComPtr<IImageOperation> DrawDevice::CurrentOperation()
{
    std::lock_guard lock(lock_);
    return currentOperation_;
}

std::vector<DrawDevice::Point> DrawDevice::CurrentPoints()
{
    std::lock_guard lock(lock_);
    return currentPoints_;
}

void DrawDevice::SetSelection(Point start, Point end)
{
    std::lock_guard lock(lock_);
    selectionStart_ = start;
    selectionEnd_ = end;
}

// Stores the pointer twice: window coordinates multiplied by windowScale_, and the same point
// mapped to the canvas by WindowToCanvas.
void DrawDevice::SetPointer(bool inside, float x, float y)
{
    std::lock_guard lock(lock_);
    pointerInside_ = inside ? 1 : 0;
    pointerWindowScaled_ = {x * windowScale_, y * windowScale_};
    pointerCanvas_ = WindowToCanvas(x, y);
}

// The file-side bitmap is the one ComposeSelection and ComposeExport write out for a selection.
void DrawDevice::SetSelectionBitmaps(Platform::Bitmap *screenSide, Platform::Bitmap *fileSide)
{
    std::lock_guard lock(lock_);
    screenSelectionBitmap_ = ComPtr<Platform::Bitmap>(screenSide);
    fileSelectionBitmap_ = ComPtr<Platform::Bitmap>(fileSide);
}

} // namespace Zivi
