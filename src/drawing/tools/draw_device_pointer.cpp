// The draw device's pointer input: tools, mouse and pen, the operation being drawn, moved or
// resized, and the cursor.
#include <algorithm>
#include <cmath>

#include "drawing/device/device_notifications.h"
#include "drawing/device/draw_device.h"
#include "drawing/tools/tool_cursors.h"
#include "platform/editing/cursor_resources.h"
#include "platform/window/window_api.h"

namespace Zivi {

namespace {

    // The stylus eraser always uses this width, whatever strokeWidth_ is.
    constexpr float kStylusEraserWidth = 50.0f;
    // A freehand stroke is committed when it grows past this many points.
    constexpr std::size_t kMaxFreehandPoints = 10000;

    // False for an empty vector. Otherwise true only when the first and last points differ, so a
    // click without a drag counts as empty.
    bool Distinct(const std::vector<Platform::Point2F> &points)
    {
        return !points.empty() && !(points.front() == points.back());
    }

    // The stroke kinds are committed as soon as the pointer is released.
    bool IsStroke(OperationKind kind)
    {
        return kind == OperationKind::Freehand || kind == OperationKind::Eraser;
    }

    // RestoreOperation picks the same icons by kind.
    int NewOperationCursor(int tool)
    {
        return tool == kToolFreehand ? 255 : tool == kToolEraser ? 253 : kCursorHandle;
    }

} // namespace

// As a side effect, this stores the window-scaled pointer position before converting to canvas
// coordinates.
DrawDevice::Point DrawDevice::PointerToCanvas(float x, float y)
{
    pointerWindowScaled_ = { x * windowScale_, y * windowScale_ };
    return WindowToCanvas(x, y);
}

// With withStart, the start point is added twice so the operation has a first and last point at
// once (zero size). The operation and its width are recorded for StrokeStepChange.
HRESULT DrawDevice::SetUpOperation(
    OperationKind kind, Point start, float strokeWidth, bool withStart)
{
    ComPtr<IImageOperation> created;
    const HRESULT hr = NewPenOperation(kind, strokeWidth, &created);
    if (FAILED(hr)) return hr;
    const auto drawing = DrawingOf(created.Get());
    if (canvasTarget_ && withStart) {
        drawing->AddPoint(canvasTarget_.Get(), start.x, start.y);
        drawing->AddPoint(canvasTarget_.Get(), start.x, start.y);
    }
    currentOperation_ = created;
    penOperation_ = created.Get();
    penWidth_ = strokeWidth;
    return S_OK;
}

// Must run before AddPointWithLimit, because it reads the stroke's previous last point. For
// example, from (10,10) to (20,15) with penWidth_ 4 gives reach 6 and box (4,4)-(26,21);
// toAlignedRect rounds that box outward to whole pixels.
bool DrawDevice::StrokeStepChange(Point to, QRect *change)
{
    const auto current = DrawingOf(currentOperation_.Get());
    // Only the operation created by SetUpOperation qualifies; any other current operation is
    // presented in full.
    if (!current || currentOperation_.Get() != penOperation_) return false;
    OperationKind kind = OperationKind::None;
    current->GetKind(&kind);
    if (kind != OperationKind::Freehand && kind != OperationKind::Eraser) return false;
    std::vector<Point> points;
    current->GetPoints(&points);
    const Point from = points.empty() ? to : points.back();
    // The pen reaches half its width around the segment, the eraser its width around each
    // point; two pixels more cover the antialiased edge.
    const float reach = penWidth_ + 2.0f;
    const QRectF box(QPointF(std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach),
                     QPointF(std::max(from.x, to.x) + reach, std::max(from.y, to.y) + reach));
    *change = box.toAlignedRect();
    return true;
}

// The icon is recorded even without a window. If a resource cursor fails to load, the arrow is
// shown instead.
void DrawDevice::ShowCursor(int icon)
{
    cursorIcon_ = icon;
    if (!window_) return;
    Platform::HCURSOR cursor;
    if (icon == kStandardArrowCursor)
        cursor = Platform::LoadStandardCursor(Platform::IDC_ARROW);
    else if (icon == kTextBeamCursor)
        cursor = Platform::LoadStandardCursor(Platform::IDC_IBEAM);
    else
        cursor = Platform::LoadCursorResource(icon);
    if (!cursor) cursor = Platform::LoadStandardCursor(Platform::IDC_ARROW);
    Platform::SetCursor(cursor);
}

// When hit test mode 0 finds the current operation, its cursor is shown (a zero cursor leaves the
// cursor unchanged). Otherwise the selected tool's cursor is shown.
void DrawDevice::HoverCursor(Point canvas)
{
    const auto current = DrawingOf(currentOperation_.Get());
    if (current && canvasTarget_) {
        int cursor = 0;
        if (current->HitTest(canvasTarget_.Get(), canvas.x, canvas.y, 0, &cursor)) {
            if (cursor) ShowCursor(cursor);
            return;
        }
    }
    ShowCursor(ToolCursorIcon(tools_.selectedTool));
}

void DrawDevice::PointerUpCursor(Point canvas)
{
    if (tools_.currentKind == OperationKind::TextBox && editor_
        && editor_->HitTestBox(canvasTarget_.Get(), canvas.x, canvas.y))
        ShowCursor(kTextBeamCursor);
    else
        HoverCursor(canvas);
}

// The editor is reset even when there is no current operation to receive the text.
void DrawDevice::FinishTextBox()
{
    if (!editor_) return;
    if (const auto current = DrawingOf(currentOperation_.Get())) {
        QString text;
        editor_->GetText(&text);
        current->SetText(text);
    }
    editor_->ResetEditor();
}

// Handles 0 and 4 are taken as opposite corners, and the box is inset by 2*k on each side. For
// example, (0,0) and (100,50) with k = 1 give the box (2,2,96,46).
void DrawDevice::FollowTextBox()
{
    if (!editor_ || currentHandles_.size() < 5) return;
    const float k = targetScale_;
    const Point a = currentHandles_[0];
    const Point b = currentHandles_[4];
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    editor_->SetLayoutBox(
        x0 + 2 * k, y0 + 2 * k, std::abs(b.x - a.x) - 4 * k, std::abs(b.y - a.y) - 4 * k, false);
}

// Refreshes both work vectors after each point. Freehand past kMaxFreehandPoints is committed and
// cleared, so later moves in the drag find no current operation; the eraser has no limit.
void DrawDevice::AddPointWithLimit(Point canvas)
{
    const auto current = DrawingOf(currentOperation_.Get());
    if (!current) return;
    if (canvasTarget_) current->AddPoint(canvasTarget_.Get(), canvas.x, canvas.y);
    current->GetHandles(&currentHandles_);
    current->GetPoints(&currentPoints_);
    OperationKind kind = OperationKind::None;
    current->GetKind(&kind);
    if (kind == OperationKind::Freehand && currentPoints_.size() > kMaxFreehandPoints) {
        // The rest of this drag draws nothing.
        CommitOperation(currentOperation_.Get(), 1);
        currentOperation_ = nullptr;
    }
}

// Finishes any text box and commits a drawn, non-empty operation unless the tool is 10. Tools 10,
// 11 and kToolImportImage leave selectedTool and the work vectors as they are; every other tool
// clears them and disables cut and duplicate.
HRESULT DrawDevice::SetTool(int tool)
{
    {
        std::lock_guard lock(lock_);
        tools_.interaction = 0;
        // The editor's text is stored in the operation before the text tool is left.
        if (tools_.effectiveTool == kToolText) {
            if (editor_ && currentOperation_) FinishTextBox();
            Present();
        }
        if (tool != 10 && Distinct(currentPoints_) && currentOperation_) {
            if (const auto current = DrawingOf(currentOperation_.Get())) current->SetSelected(0);
            Present();
            CommitOperation(currentOperation_.Get(), 1);
            // Once in the committed layer it is no longer editable: left current, a later
            // commit would add it a second time. Duplicate works from the work vectors.
            currentOperation_ = nullptr;
        }
        if (tool != 10 && tool != 11 && tool != kToolImportImage) {
            tools_.selectedTool = tool;
            tools_.interaction = 0;
            currentOperation_ = nullptr;
            currentPoints_.clear();
            currentHandles_.clear();
            PostDeviceNotification(window_, kNotifyCutOutPossible, 0);
            PostDeviceNotification(window_, kNotifyDuplicatePossible, 0);
        }
        // The editor is created on the first switch to the text tool.
        if (tool == kToolText && !editor_) {
            PrepareTextEditor(true);
            if (editor_) editor_->ResetEditor();
            Present();
        }
        tools_.effectiveTool = tool;
    }
    return S_OK;
}

// SetTool takes lock_ again on this thread, so lock_ has to allow nested locking, as StylusDown
// calling MouseDown also requires.
HRESULT DrawDevice::EndOperation()
{
    std::lock_guard lock(lock_);
    return SetTool(tools_.selectedTool);
}

// Ignored while the button is already down. Hitting the current operation starts a move or resize
// (interaction 1). Hitting the text box passes the click to the editor (interaction 3). Clicking
// elsewhere deselects the operation and commits it, then a new operation starts.
HRESULT DrawDevice::MouseDown(float x, float y)
{
    std::lock_guard lock(lock_);
    if (mouseDown_) return S_OK;
    const Point canvas = PointerToCanvas(x, y);
    HRESULT result = S_OK;

    const auto current = DrawingOf(currentOperation_.Get());
    if (current && canvasTarget_) {
        int cursor = 0;
        if (current->HitTest(canvasTarget_.Get(), canvas.x, canvas.y, 1, &cursor)) {
            tools_.interaction = 1;
            if (cursor) ShowCursor(cursor);
        } else if (tools_.currentKind == OperationKind::TextBox && editor_
            && editor_->HitTestBox(canvasTarget_.Get(), canvas.x, canvas.y)) {
            tools_.interaction = 3;
            editor_->OnMouseButton(WM_LBUTTONDOWN, canvas.x, canvas.y);
        } else {
            current->SetSelected(0);
            current->GetPoints(&currentPoints_);
            if (tools_.currentKind == OperationKind::TextBox) FinishTextBox();
            tools_.interaction = 0;
            const int tool = tools_.effectiveTool;
            // An empty operation is dropped rather than committed, except for an imported image.
            // Strokes are committed in MouseUp, not here.
            if ((tool != kToolFreehand && tool != kToolEraser && Distinct(currentPoints_))
                || tools_.currentKind == OperationKind::ImportedImage)
                CommitOperation(currentOperation_.Get(), 1);
            PostDeviceNotification(window_, kNotifyCutOutPossible, 0);
            PostDeviceNotification(window_, kNotifyDuplicatePossible, 0);
            ShowCursor(kCursorHandle);
        }
    }

    pointerCanvas_ = canvas;
    const int tool = tools_.effectiveTool;
    // Tools 0, 10 and 11 never start an operation, and neither does a click that hit the current
    // one.
    if (tool != 0 && tool != 10 && tool != 11 && tools_.interaction == 0) {
        // Tool numbers are cast straight to OperationKind.
        result = SetUpOperation(static_cast<OperationKind>(tool), canvas, strokeWidth_);
        ShowCursor(NewOperationCursor(tool));
        if (const auto made = DrawingOf(currentOperation_.Get())) {
            made->GetHandles(&currentHandles_);
            // The points of the new operation, so that a zero-size one is never taken for
            // the previous one's.
            made->GetPoints(&currentPoints_);
        }
        if (editor_) editor_->SetFont(EditorFont(font_));
        tools_.interaction = 2;
        if (tool == 9) {
            selectionStart_ = selectionEnd_ = canvas;
            cutCount_ = 0;
        }
        tools_.currentKind = static_cast<OperationKind>(tool);
    }
    Present();
    // Set last, so repeated downs are ignored until MouseUp clears it.
    mouseDown_ = 1;
    return result;
}

// Without a button down, this only refreshes the marker and cursor. While dragging it extends the
// new operation, moves or resizes the current one, or forwards the move to the editor, depending
// on interaction.
HRESULT DrawDevice::MouseMove(float x, float y)
{
    std::lock_guard lock(lock_);
    const Point canvas = PointerToCanvas(x, y);
    const int tool = tools_.effectiveTool;
    if (!mouseDown_) {
        // A full present lets the stroke marker follow the pointer.
        if (tool == kToolFreehand || tool == kToolEraser) PresentChange(nullptr); // the marker moved
        PointerUpCursor(canvas);
        return S_OK;
    }
    const auto current = DrawingOf(currentOperation_.Get());
    QRect stepChange;
    bool stepOnly = false;
    switch (tools_.interaction) {
    case 2: {
        // (A stroke the point limit commits is drawn whole: PresentChange sees the layer changed.)
        stepOnly = StrokeStepChange(canvas, &stepChange);
        AddPointWithLimit(canvas);
        if (tool == 9) selectionEnd_ = canvas;
        // While these tools drag out a shape, cut and duplicate are reported as available.
        if (tool == 6 || tool == 7 || tool == 9) {
            PostDeviceNotification(window_, kNotifyCutOutPossible, 1);
            PostDeviceNotification(window_, kNotifyDuplicatePossible, 1);
        }
        break;
    }
    case 1:
        if (current) {
            // Only the step since the last event is applied. For example, from (50,50) to (53,48)
            // the drag is (3,-2); pointerCanvas_ is then updated below.
            current->Drag(
                canvasTarget_.Get(), canvas.x - pointerCanvas_.x, canvas.y - pointerCanvas_.y);
            current->GetPoints(&currentPoints_);
            current->GetHandles(&currentHandles_);
        }
        pointerCanvas_ = canvas;
        break;
    case 3:
        if (editor_) editor_->OnMouseMove(canvas.x, canvas.y);
        break;
    default:
        break;
    }
    if (tools_.currentKind == OperationKind::TextBox) FollowTextBox();
    // A partial present is used only for a stroke step; everything else redraws in full.
    return stepOnly ? PresentChange(&stepChange) : Present();
}

// The canvas point is computed inline, so pointerWindowScaled_ is not updated on release.
HRESULT DrawDevice::MouseUp(float x, float y)
{
    std::lock_guard lock(lock_);
    if (window_) Platform::ReleaseCapture();
    const Point canvas { (x - static_cast<float>(destination_.left)) * windowScale_,
        (y - static_cast<float>(destination_.top)) * windowScale_ };
    if (mouseDown_) {
        const int interaction = tools_.interaction;
        const auto current = DrawingOf(currentOperation_.Get());
        if (interaction != 0 && current) {
            current->GetPoints(&currentPoints_);
            // lastPoints_ keeps the final geometry for CopySelection and later duplicate or cut
            // calls.
            lastPoints_ = currentPoints_;
            current->GetHandles(&currentHandles_);
            OperationKind kind = OperationKind::None;
            current->GetKind(&kind);
            if (kind == OperationKind::Selection && !(selectionStart_ == selectionEnd_))
                CopySelection();
        }
        // Strokes are committed on release and never stay current for editing.
        if (IsStroke(tools_.currentKind) && currentOperation_) {
            CommitOperation(currentOperation_.Get(), 1);
            currentOperation_ = nullptr;
        }
        if (interaction == 2) {
            if (layer_.Count() > 0) PostDeviceNotification(window_, kNotifyUndoPossible, 1);
            ClearRedoList();
            PostDeviceNotification(window_, kNotifyRedoPossible, 0);
        }
        // A shape that is still interacting stays current for moving and resizing; idle and stroke
        // states are cleared.
        if (tools_.interaction == 0 || IsStroke(tools_.currentKind)) {
            currentOperation_ = nullptr;
            tools_.interaction = 0;
        }
        mouseDown_ = 0;
        Present();
    }
    PointerUpCursor(canvas);
    return S_OK;
}

HRESULT DrawDevice::MouseEnter()
{
    {
        std::lock_guard lock(lock_);
        pointerInside_ = 1;
        ShowCursor(ToolCursorIcon(tools_.selectedTool));
    }
    return Present();
}

HRESULT DrawDevice::MouseLeave()
{
    {
        std::lock_guard lock(lock_);
        ShowCursor(kStandardArrowCursor);
        pointerInside_ = 0;
    }
    return Present();
}

// With a tool selected, this behaves exactly as MouseDown. With tool 0, the cursor name picks the
// eraser (width 50) or the pen; any other name starts nothing.
HRESULT DrawDevice::StylusDown(float x, float y, const QString &cursorName)
{
    std::lock_guard lock(lock_);
    if (stylusDown_) return S_OK;
    const Point canvas = PointerToCanvas(x, y);
    HRESULT hr = S_OK;
    if (tools_.effectiveTool != 0) {
        hr = MouseDown(x, y);
    } else {
        if (cursorName == QLatin1String("Eraser"))
            hr = SetUpOperation(OperationKind::Eraser, canvas, kStylusEraserWidth);
        else if (cursorName == QLatin1String("Pen"))
            hr = SetUpOperation(OperationKind::Freehand, canvas, strokeWidth_);
        Present();
    }
    stylusDown_ = 1;
    return hr;
}

HRESULT DrawDevice::StylusMove(float x, float y, const QString & /*cursorName*/)
{
    std::lock_guard lock(lock_);
    // With a tool selected, stylus moves are not handled here.
    if (tools_.effectiveTool != 0 || !stylusDown_) return S_OK;
    const Point canvas = PointerToCanvas(x, y);
    QRect stepChange;
    const bool pen = StrokeStepChange(canvas, &stepChange);
    AddPointWithLimit(canvas);
    return pen ? PresentChange(&stepChange) : Present();
}

// With tool 0, the stroke is committed and cleared; otherwise the release goes through MouseUp.
HRESULT DrawDevice::StylusUp(float x, float y, const QString & /*cursorName*/)
{
    std::lock_guard lock(lock_);
    if (!stylusDown_) return S_OK;
    HRESULT hr = S_OK;
    if (tools_.effectiveTool != 0) {
        hr = MouseUp(x, y);
    } else {
        if (currentOperation_) hr = CommitOperation(currentOperation_.Get(), 1);
        currentOperation_ = nullptr;
        Present();
    }
    stylusDown_ = 0;
    return hr;
}

// Returns the last icon ShowCursor was asked for, even when no window was there to show it.
int DrawDevice::CursorIcon()
{
    std::lock_guard lock(lock_);
    return cursorIcon_;
}

} // namespace Zivi
