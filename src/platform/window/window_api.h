// The window calls the program's framework is written against: native windows with a
// window procedure, messages sent and posted, geometry, input state and the message loop.
// Each native window is a Platform::NativeWindow (a QWidget); its address is the handle.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QString>

#include <QColor>

#include "platform/window/messages.h"

class QCursor;
class QIcon;

namespace Platform {

using WindowProcedure = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HICON = std::shared_ptr<const QIcon>;
using HCURSOR = std::shared_ptr<const QCursor>;

// Error numbers kept per thread, as GetLastError reports them.
inline constexpr int ERROR_INVALID_PARAMETER = 87;
inline constexpr int ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr int ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr int ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
int GetLastError();
void SetLastError(int error);

struct WindowClass {
    std::string name;
    WindowProcedure procedure = nullptr;
    QColor background;
    bool doubleClicks = false;
};
// False (with ERROR_CLASS_ALREADY_EXISTS) when the name is taken.
bool RegisterWindowClass(const WindowClass &windowClass);

struct CreateWindowParams {
    std::string className;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    HWND parent = nullptr;
    void *createParam = nullptr; // reaches WM_NCCREATE / WM_CREATE (or WM_INITDIALOG's second parameter)
    bool dialog = false;         // a modeless dialog: WM_INITDIALOG instead of WM_NCCREATE/WM_CREATE
    WORD dialogTemplate = 0;     // the registered template that sizes and fills a dialog
};
// Creates the window and sends its creation messages; null when the class is unknown or
// creation was refused (WM_NCCREATE answered 0, WM_CREATE answered -1).
HWND CreateNativeWindow(const CreateWindowParams &params);

// Dialog templates are registered by number; the builder fills a fresh dialog window with
// its controls before WM_INITDIALOG is sent. A template with the WS_CHILD style makes a
// dialog inside its parent window; otherwise the dialog is a window of its own.
using DialogTemplateBuilder = std::function<void(HWND dialog)>;
void RegisterDialogTemplate(WORD number, int width, int height, DialogTemplateBuilder builder, DWORD style = 0);
bool HasDialogTemplate(WORD number);

bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
bool IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);
bool IsOnUiThread();

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Direct call on the UI thread; from another thread it waits until the UI thread ran it.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Like SendMessage on the window's own thread; from another thread it posts and returns.
bool SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the UI thread; safe from any thread.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

bool ShowWindow(HWND hwnd, bool visible);
bool IsWindowVisible(HWND hwnd);
// The client area in window pixels (device pixels, the units of pointer messages and of
// the window's render targets).
bool GetClientRect(HWND hwnd, RECT *rect);
// The client area in the toolkit's logical coordinates, the units of window placement
// (SetWindowRect, MoveWindowTo, ResizeWindow, GetWindowRect).
bool GetLogicalClientRect(HWND hwnd, RECT *rect);
bool GetWindowRect(HWND hwnd, RECT *rect); // screen coordinates
bool MoveWindowTo(HWND hwnd, int x, int y);
bool ResizeWindow(HWND hwnd, int width, int height);
bool SetWindowRect(HWND hwnd, int x, int y, int width, int height);
// Places hwnd directly after (below) `after` in the z-order of their common parent.
bool PlaceWindowAfter(HWND hwnd, HWND after);
bool ScreenToClient(HWND hwnd, POINT *point);
bool ClientToScreen(HWND hwnd, POINT *point);
HWND WindowFromPoint(POINT screenPoint);
bool GetCursorPos(POINT *point);

bool InvalidateRect(HWND hwnd, const RECT *rect, bool erase);
bool UpdateWindow(HWND hwnd);
bool RedrawWindow(HWND hwnd);

bool SetWindowText(HWND hwnd, const QString &text);
QString GetWindowText(HWND hwnd);
bool SetWindowIcon(HWND hwnd, bool big, const HICON &icon);
// Loads an icon file (.ico or any image) at the requested size; null when unreadable.
HICON LoadIconFile(const std::string &path, int width, int height);

HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Asks for one WM_MOUSELEAVE when the mouse leaves the window.
bool TrackMouseLeave(HWND hwnd);

inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_HAND = 32649;
HCURSOR LoadStandardCursor(int id);
HCURSOR LoadCursorFromImage(const std::string &path, int hotX, int hotY);
// Sets the cursor of the window the mouse is over (or that holds the capture).
void SetCursor(const HCURSOR &cursor);

// Key state as GetKeyState reports it: the high bit set while the key is down.
std::int16_t GetKeyState(int virtualKey);

bool GetGestureInfo(LPARAM handle, GESTUREINFO *info);
bool CloseGestureInfoHandle(LPARAM handle);

// Timers deliver WM_TIMER with the id to the window on the UI thread.
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT milliseconds);
// A timer without a window calls its procedure every period instead, on the thread that set
// it (the UI thread). The answer is the timer's new id, never 0.
using TimerProcedure = std::function<void()>;
std::uintptr_t SetTimer(UINT milliseconds, TimerProcedure procedure);
// With hwnd null, ends a timer without a window; that may be done from any thread, and no
// call of its procedure begins after it. False for an id that is not running.
bool KillTimer(HWND hwnd, std::uintptr_t id);

// Runs the UI thread's loop until PostQuitMessage; returns the exit code.
int RunMessageLoop();
void PostQuitMessage(int exitCode);

} // namespace Platform
