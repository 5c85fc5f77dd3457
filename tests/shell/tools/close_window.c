/* Asks a top-level X window, found by its title (and, with --pid, the process that owns it),
 * to close, as a window manager's close button does (WM_DELETE_WINDOW). Exit status 0 when
 * the request was sent.
 *   close_window [--pid PID] TITLE */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

/* The process id in the window's _NET_WM_PID, or 0. */
static unsigned long OwnerOf(Display *display, Window window)
{
    /* Asks for one 32-bit CARDINAL item. Xlib returns format-32 data as an array of long, hence
       the unsigned long read. The result stays 0 when the property is missing or has another
       shape. */
    Atom type;
    int format;
    unsigned long count, after, pid = 0;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
            XA_CARDINAL, &type, &format, &count, &after, &data) == Success && data) {
        if (format == 32 && count == 1) pid = *(unsigned long *)data;
        XFree(data);
    }
    return pid;
}

/* Searches depth first from window. A window matches when its name equals title exactly, pid is 0
   or equals its _NET_WM_PID, and it is viewable. Returns the first match, or 0. */
static Window Find(Display *display, Window window, const char *title, unsigned long pid)
{
    char *name = NULL;
    if (XFetchName(display, window, &name) && name) {
        /* Short-circuit evaluation means OwnerOf is asked only when the name matched and pid is
           nonzero. */
        const int match = strcmp(name, title) == 0 && (pid == 0 || OwnerOf(display, window) == pid);
        XFree(name);
        if (match) {
            XWindowAttributes attributes;
            /* A matching window that is not viewable is skipped, and its children are still
               searched. */
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) return window;
        }
    }
    Window root, parent, *children = NULL;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        /* Stops at the first child subtree that yields a match. */
        for (unsigned i = 0; i < count && !found; ++i) found = Find(display, children[i], title, pid);
        if (children) XFree(children);
    }
    return found;
}

int main(int argc, char **argv)
{
    unsigned long pid = 0;
    /* With --pid, the two option words are skipped by moving argv and argc, so the title is
       argv[1] in both forms. */
    if (argc == 4 && strcmp(argv[1], "--pid") == 0) {
        pid = strtoul(argv[2], NULL, 10);
        argv += 2;
        argc -= 2;
    }
    /* Exit status 2 means bad arguments, 1 means no display opened or no window matched, and 0
       means the request was sent. */
    if (argc != 2) {
        fprintf(stderr, "usage: close_window [--pid PID] TITLE\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) return 1;
    const Window target = Find(display, DefaultRootWindow(display), argv[1], pid);
    if (!target) {
        XCloseDisplay(display);
        return 1;
    }
    XEvent event;
    memset(&event, 0, sizeof event);
    /* A WM_PROTOCOLS client message whose first long is the WM_DELETE_WINDOW atom. This is how a
       window manager asks a window to close. */
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    /* With an empty event mask, the event goes to the client that created the window. */
    XSendEvent(display, target, False, NoEventMask, &event);
    /* XFlush pushes the request out before the connection closes. */
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
