/*
 * Measures the primary screen: the toolkit gives its free work area and DPI, and the border a
 * window manager draws around top-level windows is asked for over X11 through the toolkit's xcb
 * connection. A hidden probe window requests its frame extents, and the reply property is polled
 * for up to half a second. The answer is worked out once per process. Any failure yields a zero
 * frame, and the client work area then equals the work area.
 */
#include "platform/window/screen.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace Platform {
namespace {

    // The 0 argument lets the server create the atom if it does not exist yet; with no reply the
    // result is XCB_ATOM_NONE. xcb allocates the reply with malloc, so free releases it.
    xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
    {
        const xcb_intern_atom_cookie_t cookie
            = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // Up to `count` 32-bit values of a window property of the given type.
    std::vector<uint32_t> Property32(xcb_connection_t *connection, xcb_window_t window,
        xcb_atom_t property, xcb_atom_t type, uint32_t count)
    {
        std::vector<uint32_t> values;
        const xcb_get_property_cookie_t cookie
            = xcb_get_property(connection, 0, window, property, type, 0, count);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
        if (reply && reply->format == 32 && reply->type == type) {
            const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            // The value length is in bytes, so 12 bytes give 3 values. A reply of another format
            // or type, or no reply at all, leaves the vector empty, which callers read as absent.
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    // A window manager runs when the root names a check window that names itself.
    bool WindowManagerRuns(xcb_connection_t *connection, xcb_window_t root)
    {
        const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
        const std::vector<uint32_t> named = Property32(connection, root, check, XCB_ATOM_WINDOW, 1);
        if (named.size() != 1) return false;
        const std::vector<uint32_t> self
            = Property32(connection, named[0], check, XCB_ATOM_WINDOW, 1);
        return self.size() == 1 && self[0] == named[0];
    }

    // The frame a window manager would give an ordinary window, asked before any window is
    // shown: an unmapped probe window sends _NET_REQUEST_FRAME_EXTENTS, and the manager
    // answers by setting _NET_FRAME_EXTENTS on it (usually within a few milliseconds).
    RECT AskWindowManagerForFrame()
    {
        auto *x11
            = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        // Only an X11 session has an xcb connection; anywhere else, or before the application
        // exists, the frame is zero.
        if (!connection) return RECT {};
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (!screen || !WindowManagerRuns(connection, screen->root)) return RECT {};
        const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
        const std::vector<uint32_t> supported = Property32(
            connection, screen->root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
        // A manager that does not list the request would never answer, so the whole wait is
        // skipped.
        if (std::find(supported.begin(), supported.end(), request) == supported.end())
            return RECT {};

        const xcb_window_t probe = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 100, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = probe;
        message.type = request;
        // Client requests reach the manager as events sent to the root with the substructure
        // masks. The flush puts both the create and the request on the wire before polling starts.
        xcb_send_event(connection, 0, screen->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char *>(&message));
        xcb_flush(connection);

        const xcb_atom_t extentsAtom = Atom(connection, "_NET_FRAME_EXTENTS");
        std::vector<uint32_t> extents;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        // Each poll is a round trip, so the manager's property change shows up without handling
        // events. The loop stops at four values or after 500 ms.
        while (
            (extents = Property32(connection, probe, extentsAtom, XCB_ATOM_CARDINAL, 4)).size() != 4
            && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        xcb_destroy_window(connection, probe);
        xcb_flush(connection);

        // left, right, top, bottom; anything implausible is taken as no frame
        if (extents.size() != 4 || *std::max_element(extents.begin(), extents.end()) > 200)
            return RECT {};
        // The property orders left, right, top, bottom, while RECT orders left, top, right,
        // bottom, so extents {2, 2, 30, 4} become {2, 30, 2, 4}.
        return RECT { static_cast<std::int32_t>(extents[0]), static_cast<std::int32_t>(extents[2]),
            static_cast<std::int32_t>(extents[1]), static_cast<std::int32_t>(extents[3]) };
    }

} // namespace

RECT GetWorkArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // RECT's right and bottom are exclusive: a 1920-wide area at x 0 gives right 1920, not the
    // 1919 that QRect::right() returns.
    return RECT { area.left(), area.top(), area.left() + area.width(), area.top() + area.height() };
}

RECT GetWindowFrameExtents()
{
    // The window manager's frame does not change while the program runs; asked once.
    static std::once_flag asked;
    static RECT extents {};
    // Concurrent first callers wait for the one probe. Only the first call can block, for up to
    // 500 ms.
    std::call_once(asked, [] { extents = AskWindowManagerForFrame(); });
    return extents;
}

RECT GetClientWorkArea()
{
    const RECT area = GetWorkArea();
    const RECT frame = GetWindowFrameExtents();
    // Each side moves inward by its border: work area {0, 32, 1920, 1080} with frame {2, 30, 2, 4}
    // gives {2, 62, 1918, 1076}.
    return RECT { area.left + frame.left, area.top + frame.top, area.right - frame.right,
        area.bottom - frame.bottom };
}

void GetDesktopDpi(float *dpiX, float *dpiY)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A device pixel ratio of 1.5 gives 144 on both axes; a null pointer skips its axis.
    const float dpi = 96.0f * static_cast<float>(screen ? screen->devicePixelRatio() : 1.0);
    if (dpiX) *dpiX = dpi;
    if (dpiY) *dpiY = dpi;
}

} // namespace Platform
