// NativeWindow: one QWidget per program window. It turns the toolkit's events into the
// program's window messages and hands them to the window procedure of its class.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>
#include <memory>
#include <mutex>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include "platform/graphics/present_surface.h"
#include "platform/window/window_api.h"

class QGestureEvent;
class QNativeGestureEvent;
class QTimer;

namespace Platform {

class ToolTipWindow;

class NativeWindow : public QWidget {
public:
    NativeWindow(const WindowClass &windowClass, DWORD style, NativeWindow *parent, bool dialog);
    ~NativeWindow() override;

    LRESULT CallProcedure(UINT message, WPARAM wParam, LPARAM lParam);

    // The program windows among this window's child widgets (a dialog also holds toolkit
    // controls, which are not program windows), in creation order.
    std::vector<NativeWindow *> ChildWindows(bool directOnly = true) const;
    const WindowClass &Class() const { return class_; }
    DWORD Style() const { return style_; }

    void *UserData() const { return userData_; }
    void SetUserData(void *value) { userData_ = value; }

    // A present surface that stays valid after the window is gone (it then drops frames).
    std::shared_ptr<PresentSurface> Surface();
    void StoreFrame(const QImage &frame);
    // The client area in device pixels, readable from any thread: the UI thread measures it
    // and keeps it, other threads read what it kept at the last change of size or screen.
    QSize PixelSize();

    // Sends WM_WINDOWPOSCHANGED once for each change of position or size, whether the
    // toolkit reports it now or later.
    void NotifyGeometryChange();
    bool TakeSizeChange(QSize *size);
    bool TakeMoveChange(QPoint *position);

    void RequestRepaint(bool erase);
    void SetTrackLeave(bool track) { trackLeave_ = track; }
    void SetToolTip(ToolTipWindow *tip) { toolTip_ = tip; }
    ToolTipWindow *ToolTip() const { return toolTip_; }
    std::map<std::uintptr_t, QTimer *> &Timers() { return timers_; }
    void MarkDestroyed() { destroyed_ = true; }
    bool IsDestroyed() const { return destroyed_; }
    bool IsPainting() const { return inPaint_; }
    // The default erase processing: fill the class background in the paint under way.
    void FillBackgroundOnPaint() { eraseFill_ = true; }
    QPoint ToDevicePixels(QPointF logical) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    LRESULT SendMouse(UINT message, QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void SendSetCursor(UINT mouseMessage);
    bool HandleGesture(QGestureEvent *event);
    bool HandleNativeGesture(QNativeGestureEvent *event);
    void SendGesture(DWORD id, DWORD flags, QPoint screenPoint, std::uint64_t arguments);
    void ShowToolTip();

    WindowClass class_;
    DWORD style_;
    void *userData_ = nullptr;
    bool trackLeave_ = false;
    bool destroyed_ = false;
    bool inPaint_ = false;
    bool eraseBackground_ = true;
    bool eraseFill_ = false;
    bool invalidated_ = true;
    bool presentPending_ = false;
    QSize lastSize_ {-1, -1};
    QPoint lastPosition_ {INT_MIN, INT_MIN};
    bool sizeChanged_ = false;
    bool moveChanged_ = false;
    double nativeZoomDistance_ = 0;
    ToolTipWindow *toolTip_ = nullptr;
    std::map<std::uintptr_t, QTimer *> timers_;
    std::shared_ptr<PresentSurface> surface_;

    void KeepPixelSize(QSize size);
    // The width and height of the last measured client area, packed into one word.
    std::atomic<std::uint64_t> pixelSize_ {0};

    std::mutex frameLock_; // guards frame_
    QImage frame_;
};

} // namespace Platform
