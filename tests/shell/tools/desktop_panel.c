/* A desktop panel for whole-program tests under a window manager: a dock window along the
 * bottom of the screen that reserves its height (_NET_WM_STRUT_PARTIAL), so the window
 * manager's work area ends above it. It stays until it is killed.
 *   desktop_panel HEIGHT */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

int main(int argc, char **argv)
{
    const int height = argc == 2 ? atoi(argv[1]) : 0;
    if (height <= 0) {
        fprintf(stderr, "usage: desktop_panel HEIGHT\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "desktop_panel: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int bottom = DisplayHeight(display, screen);
    const Window panel = XCreateSimpleWindow(display, RootWindow(display, screen), 0, bottom - height,
        (unsigned)width, (unsigned)height, 0, 0, 0x404040);

    Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
        PropModeReplace, (unsigned char *)&dock, 1);
    /* left, right, top, bottom, then the start and end of each edge's span */
    long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
        PropModeReplace, (unsigned char *)strut, 12);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
        PropModeReplace, (unsigned char *)strut, 4);
    XMapWindow(display, panel);
    XSync(display, False);
    printf("panel mapped\n");
    fflush(stdout);
    for (;;) pause();
}
