/*
 * Decides before the toolkit starts whether a display can be reached. The platform comes from the
 * -platform argument or QT_QPA_PLATFORM. A platform other than xcb or wayland is left to the
 * toolkit, and an existing Wayland socket settles it unless xcb was chosen. Otherwise a test X
 * connection to DISPLAY is opened and closed at once.
 */
#include "platform/window/display_check.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

#include <xcb/xcb.h>

namespace Platform {
namespace {

    std::string_view Variable(const char *name)
    {
        const char *value = std::getenv(name);
        return value ? std::string_view(value) : std::string_view();
    }

    // The platform the toolkit was told to use, from its command line or its variable.
    std::string_view ChosenPlatform(int argc, char **argv)
    {
        // i + 1 < argc makes sure the option has a value; the first match wins, and the command
        // line takes precedence over the variable.
        for (int i = 1; i + 1 < argc; ++i) {
            const std::string_view option(argv[i]);
            if (option == "-platform" || option == "--platform") return argv[i + 1];
        }
        return Variable("QT_QPA_PLATFORM");
    }

    bool WaylandSocketExists()
    {
        const std::string_view name = Variable("WAYLAND_DISPLAY");
        if (name.empty()) return false;
        std::string path(name);
        // A relative name is resolved under XDG_RUNTIME_DIR: "wayland-0" with "/run/user/1000"
        // becomes "/run/user/1000/wayland-0".
        if (path.front() != '/') {
            const std::string_view runtime = Variable("XDG_RUNTIME_DIR");
            if (runtime.empty()) return false;
            path = std::string(runtime) + "/" + path;
        }
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
    }

} // namespace

std::string DisplayProblem(int argc, char **argv)
{
    const std::string_view platform = ChosenPlatform(argc, argv);
    const bool x11 = platform.starts_with("xcb");
    const bool wayland = platform.starts_with("wayland");
    // An empty platform means none was chosen and goes on to the checks below.
    if (!platform.empty() && !x11 && !wayland) return {};
    // With no Wayland socket, even a wayland platform falls through to the X check.
    if (!x11 && WaylandSocketExists()) return {};

    const std::string_view display = Variable("DISPLAY");
    if (display.empty()) return "cannot open the display (DISPLAY is not set)";
    const std::string name(display);
    // xcb_connect returns a connection object that carries the error instead of null on failure,
    // so the error is tested and the connection disconnected in both cases.
    xcb_connection_t *connection = xcb_connect(name.c_str(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed) return "cannot open the display \"" + name + "\"";
    return {};
}

} // namespace Platform
