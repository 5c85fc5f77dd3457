// The program's window messages: numbers, parameter types and the records some messages
// point to. The numbers are the ones the program's own logic compares against.
#pragma once

#include <cstdint>

#include "base/guid.h"

namespace Platform {
// Declared only, so HWND can be a pointer to it without this header pulling in the window class.
class NativeWindow;
}

using HWND = Platform::NativeWindow *;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// What WM_NCCREATE and WM_CREATE point to.
struct CREATESTRUCT {
    void *lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    DWORD style = 0;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
};

// What WM_NOTIFY points to.
struct NMHDR {
    HWND hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
};

// A gesture as WM_GESTURE reports it; the message's second parameter is its handle.
struct GESTUREINFO {
    // Defaults to the struct's own size.
    UINT cbSize = sizeof(GESTUREINFO);
    DWORD dwFlags = 0;
    DWORD dwID = 0;
    HWND hwndTarget = nullptr;
    // Signed 16-bit screen coordinates; larger values wrap when stored.
    struct {
        std::int16_t x = 0;
        std::int16_t y = 0;
    } ptsLocation;
    DWORD dwInstanceID = 0;
    DWORD dwSequenceID = 0;
    // Its meaning depends on dwID: the window code puts the pinch distance here for zooms and 0
    // for pans.
    std::uint64_t ullArguments = 0;
    UINT cbExtraArgs = 0;
};

// What WM_POWERBROADCAST with PBT_POWERSETTINGCHANGE points to.
struct POWERBROADCAST_SETTING {
    GUID PowerSetting;
    DWORD DataLength = 0;
    // Room for four bytes of setting data.
    unsigned char Data[4] = {};
};

// Plain numbers compared by the program's handlers; WM_USER and WM_APP mark where further message
// numbers begin.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_GESTURE = 0x0119;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_POWERBROADCAST = 0x0218;
inline constexpr UINT WM_DEVICECHANGE = 0x0219;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_WTSSESSION_CHANGE = 0x02B1;
inline constexpr UINT WM_APPCOMMAND = 0x0319;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Mouse key state in the first parameter of mouse messages.
inline constexpr WORD MK_LBUTTON = 0x0001;
// Bits combined with OR: left button plus shift gives 0x0005.
inline constexpr WORD MK_RBUTTON = 0x0002;
inline constexpr WORD MK_SHIFT = 0x0004;
inline constexpr WORD MK_CONTROL = 0x0008;
inline constexpr WORD MK_MBUTTON = 0x0010;

inline constexpr WPARAM SIZE_RESTORED = 0;
// One wheel notch; the window code passes Qt's vertical angle delta as it is, which for a standard
// wheel is 120 per notch.
inline constexpr int WHEEL_DELTA = 120;

inline constexpr int APPCOMMAND_BROWSER_BACKWARD = 1;
inline constexpr int APPCOMMAND_BROWSER_FORWARD = 2;

// Gesture identifiers and flags.
inline constexpr DWORD GID_BEGIN = 1;
inline constexpr DWORD GID_END = 2;
inline constexpr DWORD GID_ZOOM = 3;
inline constexpr DWORD GID_PAN = 4;
inline constexpr DWORD GF_BEGIN = 0x1;
inline constexpr DWORD GF_INERTIA = 0x2;
inline constexpr DWORD GF_END = 0x4;

inline constexpr WPARAM PBT_POWERSETTINGCHANGE = 0x8013;
inline constexpr WPARAM WTS_SESSION_LOCK = 0x7;
inline constexpr WPARAM WTS_SESSION_UNLOCK = 0x8;
inline constexpr GUID GUID_CONSOLE_DISPLAY_STATE = MakeGuid("6FE69556-704A-47A0-8F24-C28D936FDA47");

// The negative code is stored as unsigned, so -521 wraps to 4294966775.
inline constexpr UINT TTN_SHOW = static_cast<UINT>(-521);

// Window styles the program uses.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
// With no WS_CHILD, the window code makes a window with this style a tool window.
inline constexpr DWORD WS_POPUP = 0x80000000;

// Virtual key codes.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_MENU = 0x12;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_INSERT = 0x2D;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_F1 = 0x70;
inline constexpr WPARAM VK_BROWSER_BACK = 0xA6;
inline constexpr WPARAM VK_BROWSER_FORWARD = 0xA7;

// MAKEWPARAM(3, 5) is 0x50003; LOWORD gives back 3 and HIWORD 5, and bits above 31 are ignored.
inline constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
inline constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    // Built through 32 bits unsigned, so a high word with its top bit set stays positive:
    // MAKELPARAM(0, 0xFFFF) is 0xFFFF0000, not a negative value.
    return static_cast<LPARAM>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}
// Signed 16-bit coordinates packed into a second parameter.
inline constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lp))); }
inline constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lp))); }
// Coordinates outside the int16 range wrap: x = 40000 comes back as -25536.
inline constexpr LPARAM PointToLParam(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)), static_cast<WORD>(static_cast<std::int16_t>(y)));
}
// The high word read as signed keeps the direction: -120 is stored as 0xFF88 and returns as -120.
inline constexpr std::int16_t GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<std::int16_t>(HIWORD(wp)); }
// Keeps 12 bits of the high word and masks out its top four; a value of 2 << 16 gives 2.
inline constexpr int GET_APPCOMMAND_LPARAM(LPARAM lp) { return static_cast<int>((static_cast<std::uintptr_t>(lp) >> 16) & 0x0FFF); }
