/* wm_close WINDOW: asks an X window to close the way a window manager does for
 * its close button or Alt+F4 (a WM_PROTOCOLS client message carrying
 * WM_DELETE_WINDOW), so that the real-window checks can send the system's
 * close request without a window manager. Exits 0 once the message is sent. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wm_close WINDOW\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "wm_close: no display\n");
        return 1;
    }
    const Window target = (Window)strtoul(argv[1], NULL, 0);
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, target, False, NoEventMask, &e);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}
