/*
 * Provides a window API in the platform's style on top of the toolkit. Handles are NativeWindow
 * widgets, messages become calls into each window's class procedure, and timers, cursors, focus
 * and mouse capture map onto toolkit objects. Validity checks go through the window registry, and
 * failures record a per-thread error code that GetLastError returns. Creation sends the create or
 * dialog-init messages before the first geometry notice and before showing. Destruction sends
 * WM_DESTROY down the tree and then WM_NCDESTROY, marks the window at once and leaves its deletion
 * to the event loop.
 */
#include "platform/window/window_api.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <map>
#include <mutex>

#include "platform/window/message_event.h"
#include "platform/window/native_window.h"
#include "platform/window/tooltip_window.h"
#include "platform/window/window_registry.h"

namespace Platform {

namespace {

// Each thread keeps its own last error, so an error set on a worker thread does not overwrite the
// UI thread's.
thread_local int lastError = 0;

struct DialogTemplate {
    int width = 0;
    int height = 0;
    DialogTemplateBuilder builder;
    DWORD style = 0;
};

std::map<WORD, DialogTemplate> &DialogTemplates()
{
    static std::map<WORD, DialogTemplate> templates;
    return templates;
}

// The window that last saw the mouse, whose cursor SetCursor changes.
QPointer<NativeWindow> &CursorWindow()
{
    // A QPointer, so it reads null once the window has been deleted.
    static QPointer<NativeWindow> window;
    return window;
}

// The timers without a window, by id. A timer ended from another thread is deleted later on
// its own thread; until then its ticks find the id gone and call nothing.
struct WindowlessTimers {
    std::mutex lock;
    std::map<std::uintptr_t, QTimer *> timers;
    // Ids are handed out from 1 upward, so 0 is never a windowless timer id.
    std::uintptr_t nextId = 1;
};

WindowlessTimers &Windowless()
{
    static WindowlessTimers timers;
    return timers;
}

bool WindowlessTimerRunning(std::uintptr_t id)
{
    WindowlessTimers &windowless = Windowless();
    std::lock_guard lock(windowless.lock);
    return windowless.timers.count(id) != 0;
}

bool KillWindowlessTimer(std::uintptr_t id)
{
    WindowlessTimers &windowless = Windowless();
    QTimer *timer = nullptr;
    {
        std::lock_guard lock(windowless.lock);
        const auto found = windowless.timers.find(id);
        if (found == windowless.timers.end()) return false;
        timer = found->second;
        windowless.timers.erase(found);
    }
    // Stopped and deleted by its own thread's loop, also when a tick of it ends the timer.
    QMetaObject::invokeMethod(timer, [timer] { timer->stop(); timer->deleteLater(); }, Qt::QueuedConnection);
    return true;
}

bool Valid(HWND hwnd)
{
    // A null or dead handle records ERROR_INVALID_WINDOW_HANDLE before false is returned.
    if (hwnd && IsWindow(hwnd)) return true;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

void DestroyTree(NativeWindow *window)
{
    // A window already marked is skipped, so a window reached twice gets its messages only once.
    if (window->IsDestroyed()) return;
    if (QWidget::mouseGrabber() == window) window->releaseMouse();
    // Timers are deleted before WM_DESTROY, so no WM_TIMER reaches a window that is being torn
    // down.
    for (auto &[id, timer] : window->Timers()) delete timer;
    window->Timers().clear();
    // The window hears of its destruction before its children, as on the platform.
    window->CallProcedure(WM_DESTROY, 0, 0);
    for (NativeWindow *child : window->ChildWindows()) DestroyTree(child);
    // WM_NCDESTROY comes after every child has had both of its messages. The mark and the cleared
    // user data follow, so IsWindow fails from then on.
    window->CallProcedure(WM_NCDESTROY, 0, 0);
    window->MarkDestroyed();
    window->SetUserData(nullptr);
}

} // namespace

int GetLastError()
{
    return lastError;
}

void SetLastError(int error)
{
    lastError = error;
}

bool IsOnUiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool RegisterWindowClass(const WindowClass &windowClass)
{
    if (WindowRegistry::Instance().AddClass(windowClass)) return true;
    // AddClass returning false is reported as a class name that is already registered.
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return false;
}

void RegisterDialogTemplate(WORD number, int width, int height, DialogTemplateBuilder builder, DWORD style)
{
    DialogTemplates()[number] = DialogTemplate {width, height, std::move(builder), style};
}

bool HasDialogTemplate(WORD number)
{
    return DialogTemplates().contains(number);
}

HWND CreateNativeWindow(const CreateWindowParams &params)
{
    WindowClass windowClass;
    if (!WindowRegistry::Instance().FindClass(params.className, &windowClass)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A null parent makes a top-level window; a dead parent fails with the handle error that Valid
    // sets.
    if (params.parent && !Valid(params.parent)) return nullptr;

    const auto dialogTemplate = params.dialog ? DialogTemplates().find(params.dialogTemplate) : DialogTemplates().end();
    // A dialog becomes a child only when its template has WS_CHILD and a parent is given. It then
    // takes the template's style and is built as a plain child, not as a dialog. In every other
    // case params.style is used.
    const bool childDialog = dialogTemplate != DialogTemplates().end() && (dialogTemplate->second.style & WS_CHILD)
                             && params.parent;
    const DWORD style = childDialog ? dialogTemplate->second.style : params.style;
    auto *window = new NativeWindow(windowClass, style, params.parent, params.dialog && !childDialog);
    window->setGeometry(params.x, params.y, params.width, params.height);

    CREATESTRUCT create;
    create.lpCreateParams = params.createParam;
    create.hwndParent = params.parent;
    create.style = params.style;
    create.x = params.x;
    create.y = params.y;
    create.cx = params.width;
    create.cy = params.height;

    bool created = false;
    // The template's size and builder apply first, so the controls exist when the procedure gets
    // WM_INITDIALOG. That message's result is not looked at, so a dialog is always created.
    if (params.dialog) {
        created = true;
        if (dialogTemplate != DialogTemplates().end()) {
            window->resize(dialogTemplate->second.width, dialogTemplate->second.height);
            if (dialogTemplate->second.builder) dialogTemplate->second.builder(window);
        }
        window->CallProcedure(WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(params.createParam));
    } else {
        // Other windows need a nonzero WM_NCCREATE and a WM_CREATE other than -1. WM_CREATE is not
        // sent when WM_NCCREATE refuses.
        created = window->CallProcedure(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) != 0
                  && window->CallProcedure(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) != -1;
    }
    if (!created) {
        // A refused window is destroyed the usual way, so it still gets WM_DESTROY and
        // WM_NCDESTROY.
        DestroyWindow(window);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The first WM_WINDOWPOSCHANGED goes out before the window is shown.
    window->NotifyGeometryChange();
    if (style & WS_VISIBLE) window->show();
    return window;
}

bool DestroyWindow(HWND hwnd)
{
    if (!Valid(hwnd)) return false;
    if (hwnd->IsDestroyed()) return true;
    // A tip being destroyed unhooks itself from its owner, and a window that has a tip destroys
    // the tip first. Either way the owner keeps no pointer to a destroyed tip.
    if (auto *tip = dynamic_cast<ToolTipWindow *>(hwnd); tip && IsWindow(tip->Owner()) && tip->Owner()->ToolTip() == tip)
        tip->Owner()->SetToolTip(nullptr);
    if (ToolTipWindow *tip = hwnd->ToolTip()) {
        hwnd->SetToolTip(nullptr);
        DestroyWindow(tip);
    }
    hwnd->hide();
    DestroyTree(hwnd);
    // Deletion waits for the event loop, so a procedure of this window that is still on the stack
    // can return. Until then the window is marked destroyed.
    hwnd->deleteLater();
    return true;
}

bool IsWindow(HWND hwnd)
{
    bool alive = false;
    // True only when the registry hands back the window and it is not marked destroyed; an unknown
    // pointer leaves alive false.
    WindowRegistry::Instance().WithLiveWindow(hwnd, [&](NativeWindow *window) { alive = !window->IsDestroyed(); });
    return alive;
}

HWND GetParent(HWND hwnd)
{
    if (!Valid(hwnd)) return nullptr;
    // A parent that is not a NativeWindow gives null.
    return dynamic_cast<NativeWindow *>(hwnd->parentWidget());
}

bool IsChild(HWND parent, HWND hwnd)
{
    if (!IsWindow(parent) || !IsWindow(hwnd) || parent == hwnd) return false;
    // isAncestorOf looks only within the same top-level window, so an owned top-level window does
    // not count as a child.
    return parent->isAncestorOf(hwnd);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd)) return 0;
    switch (message) {
    case WM_NCCREATE:
        // Nonzero lets creation go on to WM_CREATE.
        return 1;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // The fill is only flagged here and the paint under way draws it; 1 tells the sender that
        // the background counts as erased.
        hwnd->FillBackgroundOnPaint();
        return 1;
    case WM_WINDOWPOSCHANGED: {
        // The default processing reports the change as WM_SIZE and WM_MOVE.
        QSize size;
        QPoint position;
        // Width and height are each cut to 16 bits for the packed lParam. WM_SIZE goes first, and
        // since its handler may destroy the window, the window is checked again before WM_MOVE.
        if (hwnd->TakeSizeChange(&size))
            hwnd->CallProcedure(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
        if (IsWindow(hwnd) && hwnd->TakeMoveChange(&position))
            hwnd->CallProcedure(WM_MOVE, 0, PointToLParam(position.x(), position.y()));
        return 0;
    }
    case WM_SETCURSOR:
        // Offer the request to the parent first; without a taker the cursor stays.
        if (HWND parent = GetParent(hwnd)) return SendMessage(parent, message, wParam, lParam);
        // The request climbs parent by parent until some procedure handles it; a top-level window
        // ends it here with 0.
        return 0;
    case WM_MOUSEWHEEL:
    case WM_APPCOMMAND:
        if (HWND parent = GetParent(hwnd)) return SendMessage(parent, message, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        // A key a child window leaves goes to its parent, up to the main window, which holds
        // the keyboard shortcuts. A dialog's keys stay in the dialog.
        if (HWND parent = GetParent(hwnd); parent && (hwnd->Style() & WS_CHILD))
            return SendMessage(parent, message, wParam, lParam);
        return 0;
    case WM_GETMINMAXINFO: {
        auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
        if (info) {
            const QScreen *screen = QGuiApplication::primaryScreen();
            // The largest size is the primary screen's, or 1920x1080 without a screen. The minimum
            // track size is zeroed, so ShowWindow sets no minimum unless the procedure raises it.
            const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
            info->ptMaxSize = {screenSize.width(), screenSize.height()};
            info->ptMinTrackSize = {0, 0};
            info->ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        }
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // On the UI thread the procedure runs directly, nested inside the caller.
    if (IsOnUiThread()) {
        if (!Valid(hwnd)) return 0;
        return hwnd->CallProcedure(message, wParam, lParam);
    }
    // From another thread: the UI thread runs the call and this one waits for it. The window
    // is looked up there, where windows are destroyed, so it cannot go away in between.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) return 0;
    LRESULT result = 0;
    // The caller stays blocked until the UI thread's loop runs the lambda, and that wait keeps the
    // reference captures valid. A window that is gone by then yields 0.
    QMetaObject::invokeMethod(
        application,
        [&] {
            if (IsWindow(hwnd)) result = hwnd->CallProcedure(message, wParam, lParam);
        },
        Qt::BlockingQueuedConnection);
    return result;
}

bool SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsOnUiThread()) {
        if (!Valid(hwnd)) return false;
        hwnd->CallProcedure(message, wParam, lParam);
        return true;
    }
    // From another thread the message is posted instead, so true then means only that it was
    // queued.
    return PostMessage(hwnd, message, wParam, lParam);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool alive = false;
    WindowRegistry::Instance().WithLiveWindow(hwnd, [&](NativeWindow *window) {
        if (window->IsDestroyed()) return;
        // The toolkit takes ownership of the event and delivers it to the window through the event
        // loop.
        QCoreApplication::postEvent(window, new MessageEvent(message, wParam, lParam));
        alive = true;
    });
    if (!alive) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return alive;
}

bool ShowWindow(HWND hwnd, bool visible)
{
    if (!Valid(hwnd)) return false;
    const bool wasVisible = hwnd->isVisible();
    if (visible && hwnd->isWindow()) {
        MINMAXINFO info {};
        // Only top-level windows that are being shown ask for WM_GETMINMAXINFO. A minimum of 0 by
        // 0 leaves the toolkit's earlier minimum as it was.
        hwnd->CallProcedure(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        if (info.ptMinTrackSize.x > 0 || info.ptMinTrackSize.y > 0)
            hwnd->setMinimumSize(info.ptMinTrackSize.x, info.ptMinTrackSize.y);
    }
    hwnd->setVisible(visible);
    // The result is whether the window was visible before the call, not whether the call
    // succeeded.
    return wasVisible;
}

bool IsWindowVisible(HWND hwnd)
{
    return IsWindow(hwnd) && hwnd->isVisible();
}

bool GetClientRect(HWND hwnd, RECT *rect)
{
    if (!Valid(hwnd) || !rect) return false;
    // Device pixels: a 400x300 widget at ratio 1.25 reports 500x375, where GetLogicalClientRect
    // gives 400x300.
    const QSize size = (QSizeF(hwnd->size()) * hwnd->devicePixelRatioF()).toSize();
    *rect = RECT {0, 0, size.width(), size.height()};
    return true;
}

bool GetLogicalClientRect(HWND hwnd, RECT *rect)
{
    if (!Valid(hwnd) || !rect) return false;
    *rect = RECT {0, 0, hwnd->width(), hwnd->height()};
    return true;
}

bool GetWindowRect(HWND hwnd, RECT *rect)
{
    if (!Valid(hwnd) || !rect) return false;
    // A top-level window's rectangle includes the window manager's frame; a child's is its client
    // area mapped to screen coordinates.
    const QRect frame = hwnd->isWindow() ? hwnd->frameGeometry() : QRect(hwnd->mapToGlobal(QPoint(0, 0)), hwnd->size());
    *rect = RECT {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    return true;
}

bool MoveWindowTo(HWND hwnd, int x, int y)
{
    if (!Valid(hwnd)) return false;
    hwnd->move(x, y);
    hwnd->NotifyGeometryChange();
    return true;
}

bool ResizeWindow(HWND hwnd, int width, int height)
{
    if (!Valid(hwnd)) return false;
    // Negative sizes become 0.
    hwnd->resize(std::max(width, 0), std::max(height, 0));
    hwnd->NotifyGeometryChange();
    return true;
}

bool SetWindowRect(HWND hwnd, int x, int y, int width, int height)
{
    if (!Valid(hwnd)) return false;
    hwnd->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    hwnd->NotifyGeometryChange();
    return true;
}

bool PlaceWindowAfter(HWND hwnd, HWND after)
{
    if (!Valid(hwnd) || !Valid(after) || hwnd->parentWidget() != after->parentWidget()) return false;
    // stackUnder puts hwnd just below after among its siblings; windows with different parents are
    // refused.
    hwnd->stackUnder(after);
    return true;
}

bool ScreenToClient(HWND hwnd, POINT *point)
{
    if (!Valid(hwnd) || !point) return false;
    const QPoint local = hwnd->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT {local.x(), local.y()};
    return true;
}

bool ClientToScreen(HWND hwnd, POINT *point)
{
    if (!Valid(hwnd) || !point) return false;
    const QPoint global = hwnd->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT {global.x(), global.y()};
    return true;
}

HWND WindowFromPoint(POINT screenPoint)
{
    // Climbs from the toolkit control under the point to the program window that holds it.
    QWidget *widget = QApplication::widgetAt(QPoint(screenPoint.x, screenPoint.y));
    while (widget && !dynamic_cast<NativeWindow *>(widget)) widget = widget->parentWidget();
    auto *window = dynamic_cast<NativeWindow *>(widget);
    return IsWindow(window) ? window : nullptr;
}

bool GetCursorPos(POINT *point)
{
    if (!point) return false;
    const QPoint position = QCursor::pos();
    *point = POINT {position.x(), position.y()};
    return true;
}

bool InvalidateRect(HWND hwnd, const RECT *, bool erase)
{
    if (!Valid(hwnd)) return false;
    hwnd->RequestRepaint(erase);
    return true;
}

bool UpdateWindow(HWND hwnd)
{
    if (!Valid(hwnd)) return false;
    hwnd->repaint();
    return true;
}

bool RedrawWindow(HWND hwnd)
{
    if (!Valid(hwnd)) return false;
    hwnd->RequestRepaint(true);
    for (NativeWindow *child : hwnd->ChildWindows(false)) child->RequestRepaint(true);
    // Children are flagged for erasing without painting at once. The window repaints itself now
    // unless it is already inside its own paint.
    if (!hwnd->IsPainting()) hwnd->repaint();
    return true;
}

bool SetWindowText(HWND hwnd, const QString &text)
{
    if (!Valid(hwnd)) return false;
    hwnd->setWindowTitle(text);
    return true;
}

QString GetWindowText(HWND hwnd)
{
    if (!Valid(hwnd)) return {};
    return hwnd->windowTitle();
}

bool SetWindowIcon(HWND hwnd, bool, const HICON &icon)
{
    if (!Valid(hwnd)) return false;
    hwnd->setWindowIcon(icon ? *icon : QIcon());
    return true;
}

HICON LoadIconFile(const std::string &path, int width, int height)
{
    QImageReader reader(QString::fromStdString(path));
    if (!reader.canRead()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // An .ico holds several sizes: keep every one so the desktop can choose, and make sure
    // the requested size exists.
    auto icon = std::make_shared<QIcon>();
    do {
        const QImage image = reader.read();
        if (!image.isNull()) icon->addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    if (icon->isNull()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // Adds the pixmap the icon yields for the requested size.
    icon->addPixmap(icon->pixmap(QSize(width, height)));
    return icon;
}

HWND SetCapture(HWND hwnd)
{
    HWND previous = GetCapture();
    // The previous capture is returned even when hwnd is invalid and nothing changes.
    if (Valid(hwnd)) hwnd->grabMouse();
    return previous;
}

bool ReleaseCapture()
{
    if (QWidget *grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    return true;
}

HWND GetCapture()
{
    auto *window = dynamic_cast<NativeWindow *>(QWidget::mouseGrabber());
    return IsWindow(window) ? window : nullptr;
}

HWND SetFocus(HWND hwnd)
{
    HWND previous = GetFocus();
    if (Valid(hwnd)) hwnd->setFocus(Qt::MouseFocusReason);
    return previous;
}

HWND GetFocus()
{
    auto *window = dynamic_cast<NativeWindow *>(QApplication::focusWidget());
    return IsWindow(window) ? window : nullptr;
}

bool TrackMouseLeave(HWND hwnd)
{
    if (!Valid(hwnd)) return false;
    hwnd->SetTrackLeave(true);
    // The window is also remembered as the cursor window for SetCursor.
    CursorWindow() = hwnd;
    return true;
}

HCURSOR LoadStandardCursor(int id)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (id) {
    case IDC_IBEAM: shape = Qt::IBeamCursor; break;
    case IDC_WAIT: shape = Qt::WaitCursor; break;
    case IDC_CROSS: shape = Qt::CrossCursor; break;
    case IDC_SIZENWSE: shape = Qt::SizeFDiagCursor; break;
    case IDC_SIZENESW: shape = Qt::SizeBDiagCursor; break;
    case IDC_SIZEWE: shape = Qt::SizeHorCursor; break;
    case IDC_SIZENS: shape = Qt::SizeVerCursor; break;
    case IDC_SIZEALL: shape = Qt::SizeAllCursor; break;
    case IDC_HAND: shape = Qt::PointingHandCursor; break;
    default: break;
    }
    return std::make_shared<QCursor>(shape);
}

HCURSOR LoadCursorFromImage(const std::string &path, int hotX, int hotY)
{
    const QPixmap pixmap(QString::fromStdString(path));
    if (pixmap.isNull()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return std::make_shared<QCursor>(pixmap, hotX, hotY);
}

void SetCursor(const HCURSOR &cursor)
{
    HWND target = GetCapture();
    // The target is the capturing window, then the window under the cursor, then the last window
    // tracked for leaving; with none the call does nothing. A null cursor blanks the target's
    // cursor.
    if (!target) target = WindowFromPoint([] { POINT p; GetCursorPos(&p); return p; }());
    if (!target && IsWindow(CursorWindow().data())) target = CursorWindow().data();
    if (!target) return;
    if (cursor)
        target->setCursor(*cursor);
    else
        target->setCursor(Qt::BlankCursor);
}

std::int16_t GetKeyState(int virtualKey)
{
    constexpr std::int16_t kDown = static_cast<std::int16_t>(0x8000);
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // Only Shift, Control, Alt and the ids 0x01 and 0x02, which the code maps to the left and
    // right buttons, report state. A pressed one gives kDown and every other key reads 0.
    switch (static_cast<WPARAM>(virtualKey)) {
    case VK_SHIFT: return (modifiers & Qt::ShiftModifier) ? kDown : 0;
    case VK_CONTROL: return (modifiers & Qt::ControlModifier) ? kDown : 0;
    case VK_MENU: return (modifiers & Qt::AltModifier) ? kDown : 0;
    case 0x01: return (buttons & Qt::LeftButton) ? kDown : 0;
    case 0x02: return (buttons & Qt::RightButton) ? kDown : 0;
    default: return 0;
    }
}

bool GetGestureInfo(LPARAM handle, GESTUREINFO *info)
{
    const auto *source = reinterpret_cast<const GESTUREINFO *>(handle);
    // The caller must set info->cbSize to the exact struct size. The handle is the address of the
    // record the message carries, and that record is copied whole.
    if (!source || !info || info->cbSize != sizeof(GESTUREINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *info = *source;
    return true;
}

bool CloseGestureInfoHandle(LPARAM handle)
{
    // The record lives as long as the message that carries it; nothing to free.
    return handle != 0;
}

std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT milliseconds)
{
    if (!Valid(hwnd)) return 0;
    // The map slot is created on first use; calling again with the same id restarts the existing
    // timer with the new interval.
    QTimer *&timer = hwnd->Timers()[id];
    if (!timer) {
        // The timer is a child of the window, so deleting the window also deletes the timer.
        timer = new QTimer(hwnd);
        QObject::connect(timer, &QTimer::timeout, hwnd, [hwnd, id] {
            if (IsWindow(hwnd)) hwnd->CallProcedure(WM_TIMER, id, 0);
        });
    }
    timer->start(static_cast<int>(milliseconds));
    return id == 0 ? 1 : id;
}

std::uintptr_t SetTimer(UINT milliseconds, TimerProcedure procedure)
{
    auto *timer = new QTimer();
    std::uintptr_t id = 0;
    {
        WindowlessTimers &windowless = Windowless();
        std::lock_guard lock(windowless.lock);
        // The id is taken under the lock, so timers made on several threads get distinct ids.
        id = windowless.nextId++;
        windowless.timers[id] = timer;
    }
    QObject::connect(timer, &QTimer::timeout, timer, [id, procedure = std::move(procedure)] {
        if (WindowlessTimerRunning(id)) procedure();
    });
    timer->start(static_cast<int>(milliseconds));
    return id;
}

bool KillTimer(HWND hwnd, std::uintptr_t id)
{
    // A null window means a windowless timer, looked up in the shared table.
    if (!hwnd) return KillWindowlessTimer(id);
    if (!Valid(hwnd)) return false;
    auto found = hwnd->Timers().find(id);
    if (found == hwnd->Timers().end()) return false;
    // Window timers are deleted at once, unlike windowless ones.
    delete found->second;
    hwnd->Timers().erase(found);
    return true;
}

int RunMessageLoop()
{
    return QCoreApplication::exec();
}

void PostQuitMessage(int exitCode)
{
    // Queued, so the loop quits after the current message returns; a call made before
    // RunMessageLoop takes effect once the loop starts.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); },
                              Qt::QueuedConnection);
}

} // namespace Platform
