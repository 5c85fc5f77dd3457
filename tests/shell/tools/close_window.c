/* Asks a top-level X window, found by its title, to close, as a window manager's close
 * button does (WM_DELETE_WINDOW). Exit status 0 when the request was sent. */
#include <stdio.h>
#include <string.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

static Window Find(Display *display, Window window, const char *title)
{
    char *name = NULL;
    if (XFetchName(display, window, &name) && name) {
        const int match = strcmp(name, title) == 0;
        XFree(name);
        if (match) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) return window;
        }
    }
    Window root, parent, *children = NULL;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = Find(display, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: close_window TITLE\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) return 1;
    const Window target = Find(display, DefaultRootWindow(display), argv[1]);
    if (!target) {
        XCloseDisplay(display);
        return 1;
    }
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
