/*
 * Runs a message-based window on a Qt widget: Qt events are turned into window messages and passed
 * to the window class's procedure, or to the default one when the class has none. Posted
 * MessageEvents reach the procedure the same way. A paint sends the erase and paint messages only
 * when the window was invalidated, then draws the last frame stored through the surface; other
 * threads may store frames, guarded by frameLock_. While destroyed_ is set, the handlers send
 * nothing. Geometry changes are reported once through WM_WINDOWPOSCHANGED, with flags the
 * procedure can take during that call.
 */
#include "platform/window/native_window.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPanGesture>
#include <QTimer>
#include <QWheelEvent>

#include "platform/system/performance_counter.h"
#include "platform/window/key_codes.h"
#include "platform/window/message_event.h"
#include "platform/window/tooltip_window.h"
#include "platform/window/window_registry.h"

namespace Platform {

namespace {

// Gesture distances are reported in these units at the start of a pinch; only their
// ratios matter to the program.
constexpr double kPinchBaseDistance = 1000.0;

// Left button and Ctrl give 0x0009.
WORD MouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WORD state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    return state;
}

// A surface that forwards frames to its window while the window lives.
class WindowSurface final : public PresentSurface {
public:
    explicit WindowSurface(NativeWindow *window) : window_(window) {}

    // The size stays an empty QSize when the registry does not run the callback.
    QSize PixelSize() const override
    {
        QSize size;
        WindowRegistry::Instance().WithLiveWindow(window_, [&](NativeWindow *w) { size = w->PixelSize(); });
        return size;
    }

    void PresentImage(const QImage &frame) override
    {
        WindowRegistry::Instance().WithLiveWindow(window_, [&](NativeWindow *w) { w->StoreFrame(frame); });
    }

private:
    NativeWindow *window_;
};

} // namespace

// The dialog flag wins; otherwise WS_CHILD gives a plain child widget, WS_POPUP a tool window, and
// any other style a top-level window.
NativeWindow::NativeWindow(const WindowClass &windowClass, DWORD style, NativeWindow *parent, bool dialog)
    : QWidget(parent, dialog ? Qt::Dialog : ((style & WS_CHILD) ? Qt::Widget : ((style & WS_POPUP) ? Qt::Tool : Qt::Window)))
    , class_(windowClass)
    , style_(style)
{
    // Tracking makes moves arrive with no button pressed, so WM_MOUSEMOVE is sent for hovering
    // too.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::PanGesture);
    // Paired with RemoveWindow in the destructor.
    WindowRegistry::Instance().AddWindow(this);
}

NativeWindow::~NativeWindow()
{
    WindowRegistry::Instance().RemoveWindow(this);
}

LRESULT NativeWindow::CallProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!class_.procedure) return DefWindowProc(this, message, wParam, lParam);
    return class_.procedure(this, message, wParam, lParam);
}

std::vector<NativeWindow *> NativeWindow::ChildWindows(bool directOnly) const
{
    std::vector<NativeWindow *> windows;
    const auto options = directOnly ? Qt::FindDirectChildrenOnly : Qt::FindChildrenRecursively;
    // A recursive search also returns grandchildren; widgets that are not NativeWindows are
    // skipped.
    for (QWidget *child : findChildren<QWidget *>(QString(), options))
        if (auto *window = dynamic_cast<NativeWindow *>(child)) windows.push_back(window);
    return windows;
}

std::shared_ptr<PresentSurface> NativeWindow::Surface()
{
    // Made on the first call; later calls return the same surface.
    if (!surface_) surface_ = std::make_shared<WindowSurface>(this);
    return surface_;
}

void NativeWindow::StoreFrame(const QImage &frame)
{
    {
        std::lock_guard guard(frameLock_);
        // Written under frameLock_ because the surface can be called from other threads;
        // paintEvent copies it under the same lock.
        frame_ = frame;
    }
    // The drawing that follows WM_PAINT in paintEvent picks up this frame, so no further repaint
    // is queued.
    if (inPaint_ && IsOnUiThread()) return; // the paint under way shows it
    // Queued to the window's own thread, so presentPending_ and update() are touched only there.
    QMetaObject::invokeMethod(
        this,
        [this] {
            presentPending_ = true;
            update();
        },
        Qt::QueuedConnection);
}

QPoint NativeWindow::ToDevicePixels(QPointF logical) const
{
    const double ratio = devicePixelRatioF();
    // (10.3, 4.5) at ratio 1.5 becomes (15.45, 6.75) and rounds to (15, 7).
    return QPoint(static_cast<int>(std::lround(logical.x() * ratio)), static_cast<int>(std::lround(logical.y() * ratio)));
}

QSize NativeWindow::PixelSize()
{
    // On the UI thread the size is computed fresh and cached; other threads read the cache, packed
    // in one 64-bit atomic so width and height always come from the same store.
    if (IsOnUiThread()) {
        const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize();
        KeepPixelSize(size);
        return size;
    }
    const std::uint64_t packed = pixelSize_.load();
    return {static_cast<int>(packed >> 32), static_cast<int>(packed & 0xFFFFFFFFu)};
}

void NativeWindow::KeepPixelSize(QSize size)
{
    // Width in the upper half, height in the lower: 800x600 packs to 0x0000032000000258.
    pixelSize_.store((std::uint64_t(std::uint32_t(size.width())) << 32) | std::uint32_t(size.height()));
}

void NativeWindow::NotifyGeometryChange()
{
    if (destroyed_) return;
    const QSize size = PixelSize();
    const QPoint position = pos();
    // Flags stay set until the procedure takes them or the message below has been sent.
    if (size != lastSize_) {
        lastSize_ = size;
        sizeChanged_ = true;
    }
    if (position != lastPosition_) {
        lastPosition_ = position;
        moveChanged_ = true;
    }
    if (!sizeChanged_ && !moveChanged_) return;
    // The procedure can call TakeSizeChange and TakeMoveChange during this message to learn what
    // changed.
    CallProcedure(WM_WINDOWPOSCHANGED, 0, 0);
    // Whatever the handler did, the change has been reported once.
    sizeChanged_ = moveChanged_ = false;
}

bool NativeWindow::TakeSizeChange(QSize *size)
{
    // Clearing the flag means each change is taken at most once.
    if (!sizeChanged_) return false;
    sizeChanged_ = false;
    *size = lastSize_;
    return true;
}

bool NativeWindow::TakeMoveChange(QPoint *position)
{
    if (!moveChanged_) return false;
    moveChanged_ = false;
    *position = lastPosition_;
    return true;
}

void NativeWindow::RequestRepaint(bool erase)
{
    // invalidated_ makes the next paint call WM_PAINT even if a present is pending; an erase
    // request stays set until a paint uses it.
    invalidated_ = true;
    if (erase) eraseBackground_ = true;
    update();
}

bool NativeWindow::event(QEvent *event)
{
    if (event->type() == MessageEvent::Type()) {
        auto *message = static_cast<MessageEvent *>(event);
        // A posted message for a destroyed window is still consumed, but not delivered.
        if (!destroyed_) CallProcedure(message->message, message->wParam, message->lParam);
        return true;
    }
    switch (event->type()) {
    case QEvent::Gesture:
        return HandleGesture(static_cast<QGestureEvent *>(event));
    case QEvent::NativeGesture:
        return HandleNativeGesture(static_cast<QNativeGestureEvent *>(event));
    case QEvent::ToolTip:
        ShowToolTip();
        return true;
    case QEvent::ScreenChangeInternal:
        // Called for its side effect of caching the new pixel size.
        PixelSize(); // the ratio may have changed with the screen
        if (!destroyed_) CallProcedure(WM_DISPLAYCHANGE, 32, 0);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void NativeWindow::paintEvent(QPaintEvent *)
{
    if (destroyed_) return;
    // A repaint queued only by StoreFrame redraws the stored frame without calling the procedure;
    // any invalidation makes it a full paint.
    const bool onlyPresent = presentPending_ && !invalidated_;
    presentPending_ = false;
    bool fillBackground = false;
    if (!onlyPresent) {
        invalidated_ = false;
        // Set during the procedure's painting so StoreFrame does not queue another repaint.
        inPaint_ = true;
        if (eraseBackground_) {
            eraseBackground_ = false;
            // The default processing of the erase message asks for the class background.
            CallProcedure(WM_ERASEBKGND, 0, 0);
            // eraseFill_ is read and reset right after WM_ERASEBKGND, so it applies to this paint
            // only.
            fillBackground = eraseFill_;
            eraseFill_ = false;
        }
        CallProcedure(WM_PAINT, 0, 0);
        inPaint_ = false;
    }
    QImage frame;
    {
        std::lock_guard guard(frameLock_);
        frame = frame_;
    }
    // The back buffer is in device pixels. One of the window's own size is copied as it is;
    // any other size (a target kept smaller than a large window, or one not yet resized with
    // the window) is stretched over the whole client area.
    if (!frame.isNull()) frame.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    const QSize windowPixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
    const bool stretched = !frame.isNull() && frame.size() != windowPixels;
    // The class background is painted when there is no frame or the erase asked for a fill.
    if (fillBackground || frame.isNull()) painter.fillRect(rect(), class_.background);
    if (stretched) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), frame);
    } else if (!frame.isNull()) {
        painter.drawImage(QPointF(0, 0), frame);
    }
    painter.end();

    // Start-up measurements look for this trace.
    static bool firstTopLevelPaint = true;
    // The flag is shared by all windows, so only the first paint of a top-level, non-popup window
    // is traced.
    if (firstTopLevelPaint && isWindow() && !(style_ & WS_POPUP)) {
        firstTopLevelPaint = false;
        DebugOutput(u"first paint");
    }
}

void NativeWindow::resizeEvent(QResizeEvent *)
{
    NotifyGeometryChange();
}

void NativeWindow::moveEvent(QMoveEvent *)
{
    NotifyGeometryChange();
}

void NativeWindow::SendSetCursor(UINT mouseMessage)
{
    constexpr WORD kHitClient = 1;
    // The hit code goes in the low word and the mouse message in the high word; it is sent before
    // the mouse message, so the cursor is set first.
    CallProcedure(WM_SETCURSOR, reinterpret_cast<WPARAM>(this), MAKELPARAM(kHitClient, static_cast<WORD>(mouseMessage)));
}

LRESULT NativeWindow::SendMouse(UINT message, QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const QPoint pixel = ToDevicePixels(position);
    return CallProcedure(message, MouseKeyState(buttons, modifiers), PointToLParam(pixel.x(), pixel.y()));
}

void NativeWindow::mousePressEvent(QMouseEvent *event)
{
    if (destroyed_) return;
    if (toolTip_) toolTip_->hide();
    switch (event->button()) {
    case Qt::LeftButton:
        // Only left presses send WM_SETCURSOR first.
        SendSetCursor(WM_LBUTTONDOWN);
        SendMouse(WM_LBUTTONDOWN, event->position(), event->buttons(), event->modifiers());
        break;
    case Qt::RightButton:
        SendMouse(WM_RBUTTONDOWN, event->position(), event->buttons(), event->modifiers());
        break;
    case Qt::BackButton:
        // The command goes in the high word of the second parameter, where GET_APPCOMMAND_LPARAM
        // reads it.
        CallProcedure(WM_APPCOMMAND, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(APPCOMMAND_BROWSER_BACKWARD) << 16);
        break;
    case Qt::ForwardButton:
        CallProcedure(WM_APPCOMMAND, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(APPCOMMAND_BROWSER_FORWARD) << 16);
        break;
    default:
        break;
    }
}

void NativeWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (destroyed_) return;
    if (event->button() == Qt::LeftButton)
        SendMouse(WM_LBUTTONUP, event->position(), event->buttons(), event->modifiers());
    else if (event->button() == Qt::RightButton)
        SendMouse(WM_RBUTTONUP, event->position(), event->buttons(), event->modifiers());
}

void NativeWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (destroyed_) return;
    // Double clicks of other buttons count as presses; a left double click gives WM_LBUTTONDBLCLK
    // only when the class asks for double clicks, and is otherwise a second press.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    SendMouse(class_.doubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, event->position(), event->buttons(), event->modifiers());
}

void NativeWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (destroyed_) return;
    SendSetCursor(WM_MOUSEMOVE);
    SendMouse(WM_MOUSEMOVE, event->position(), event->buttons(), event->modifiers());
}

void NativeWindow::wheelEvent(QWheelEvent *event)
{
    if (destroyed_) return;
    const int delta = event->angleDelta().y();
    // Only vertical scrolling is reported; a purely horizontal scroll sends nothing.
    if (delta == 0) return;
    // The wheel message carries the cursor in screen coordinates.
    const QPoint screen = event->globalPosition().toPoint();
    const WORD keys = MouseKeyState(event->buttons(), event->modifiers());
    CallProcedure(WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<std::int16_t>(delta))),
                  PointToLParam(screen.x(), screen.y()));
}

void NativeWindow::keyPressEvent(QKeyEvent *event)
{
    if (destroyed_) return;
    if (event->key() == Qt::Key_Back || event->key() == Qt::Key_Forward) {
        const int command = event->key() == Qt::Key_Back ? APPCOMMAND_BROWSER_BACKWARD : APPCOMMAND_BROWSER_FORWARD;
        CallProcedure(WM_APPCOMMAND, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(command) << 16);
        return;
    }
    const WPARAM virtualKey = VirtualKeyFromQtKey(event->key());
    if (virtualKey != 0) CallProcedure(WM_KEYDOWN, virtualKey, 1);
    // Characters follow their key, one message per UTF-16 unit, control characters included.
    const QString text = event->text();
    // Each UTF-16 unit is sent on its own, so a character outside the BMP gives two WM_CHARs.
    // destroyed_ is checked between them because a handler can destroy the window.
    for (const QChar unit : text) {
        if (destroyed_) return;
        CallProcedure(WM_CHAR, unit.unicode(), 1);
    }
}

void NativeWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (destroyed_) return;
    const WPARAM virtualKey = VirtualKeyFromQtKey(event->key());
    if (virtualKey != 0) CallProcedure(WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

void NativeWindow::leaveEvent(QEvent *)
{
    if (toolTip_) toolTip_->hide();
    // The tooltip is always hidden; WM_MOUSELEAVE goes out only while trackLeave_ is set, and once
    // per request since it is cleared here.
    if (destroyed_ || !trackLeave_) return;
    trackLeave_ = false;
    CallProcedure(WM_MOUSELEAVE, 0, 0);
}

void NativeWindow::closeEvent(QCloseEvent *event)
{
    // Closing is the program's decision: the default processing destroys the window.
    event->ignore();
    if (!destroyed_) CallProcedure(WM_CLOSE, 0, 0);
}

void NativeWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (destroyed_) return;
    const QPoint screen = event->globalPos();
    CallProcedure(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), PointToLParam(screen.x(), screen.y()));
}

void NativeWindow::focusInEvent(QFocusEvent *)
{
    if (!destroyed_) CallProcedure(WM_SETFOCUS, 0, 0);
}

void NativeWindow::focusOutEvent(QFocusEvent *)
{
    if (!destroyed_) CallProcedure(WM_KILLFOCUS, 0, 0);
}

void NativeWindow::SendGesture(DWORD id, DWORD flags, QPoint screenPoint, std::uint64_t arguments)
{
    // info lives on the stack, so the pointer in the message is valid only during the call.
    GESTUREINFO info;
    info.dwID = id;
    info.dwFlags = flags;
    info.hwndTarget = this;
    info.ptsLocation.x = static_cast<std::int16_t>(screenPoint.x());
    info.ptsLocation.y = static_cast<std::int16_t>(screenPoint.y());
    info.ullArguments = arguments;
    CallProcedure(WM_GESTURE, id, reinterpret_cast<LPARAM>(&info));
}

bool NativeWindow::HandleGesture(QGestureEvent *event)
{
    if (destroyed_) return true;
    if (auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture))) {
        const QPoint center = pinch->centerPoint().toPoint();
        // The scale relative to the start, times 1000: a factor of 1.25 reports 1250, while the
        // start reports 1000, so the ratio is the zoom.
        const auto distance = static_cast<std::uint64_t>(std::lround(kPinchBaseDistance * pinch->totalScaleFactor()));
        switch (pinch->state()) {
        case Qt::GestureStarted:
            SendGesture(GID_ZOOM, GF_BEGIN, center, static_cast<std::uint64_t>(kPinchBaseDistance));
            break;
        case Qt::GestureUpdated:
            SendGesture(GID_ZOOM, 0, center, distance);
            break;
        // Any other state, a cancelled one included, ends the gesture.
        default:
            SendGesture(GID_ZOOM, GF_END, center, distance);
            break;
        }
        event->accept(pinch);
    }
    if (auto *pan = static_cast<QPanGesture *>(event->gesture(Qt::PanGesture))) {
        // Without a hot spot, the cursor's screen position is used.
        const QPoint hotSpot = pan->hasHotSpot() ? pan->hotSpot().toPoint() : QCursor::pos();
        const DWORD flags = pan->state() == Qt::GestureStarted ? GF_BEGIN
                            : pan->state() == Qt::GestureUpdated ? 0
                                                                  : GF_END;
        SendGesture(GID_PAN, flags, hotSpot, 0);
        event->accept(pan);
    }
    return true;
}

bool NativeWindow::HandleNativeGesture(QNativeGestureEvent *event)
{
    if (destroyed_) return true;
    const QPoint screen = event->globalPosition().toPoint();
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        nativeZoomDistance_ = kPinchBaseDistance;
        SendGesture(GID_ZOOM, GF_BEGIN, screen, static_cast<std::uint64_t>(nativeZoomDistance_));
        break;
    case Qt::ZoomNativeGesture:
        // A zoom with no begin before it starts from the base distance.
        if (nativeZoomDistance_ <= 0) nativeZoomDistance_ = kPinchBaseDistance;
        // event->value() is a step in scale, so steps multiply: two steps of 0.1 give 1000 × 1.1 ×
        // 1.1 = 1210.
        nativeZoomDistance_ *= 1.0 + event->value();
        SendGesture(GID_ZOOM, 0, screen, static_cast<std::uint64_t>(std::llround(nativeZoomDistance_)));
        break;
    case Qt::EndNativeGesture:
        SendGesture(GID_ZOOM, GF_END, screen, static_cast<std::uint64_t>(std::llround(nativeZoomDistance_)));
        nativeZoomDistance_ = 0;
        break;
    default:
        // Other native gestures get the widget's default handling.
        return QWidget::event(event);
    }
    return true;
}

void NativeWindow::ShowToolTip()
{
    // Nothing is shown without a tooltip that has tools.
    if (!toolTip_ || !toolTip_->HasTools() || destroyed_) return;
    // Positioned before the TTN_SHOW notification, which the procedure gets before the tooltip
    // becomes visible.
    toolTip_->PrepareAt(QCursor::pos());
    NMHDR header;
    header.hwndFrom = toolTip_;
    header.code = TTN_SHOW;
    CallProcedure(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    toolTip_->show();
}

} // namespace Platform
