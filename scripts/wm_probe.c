/* wm_probe: what the real-window checks do to a window as a desktop would.
 *   wm_probe ping WINDOW MS     sends the window the window manager's
 *                               _NET_WM_PING and waits up to MS milliseconds
 *                               for its answer; exits 0 when it came, 1 when not
 *   wm_probe expose WINDOW      covers the window with another one for a moment
 *                               and uncovers it, as a window dragged over it
 *                               would (the window must draw itself again)
 *   wm_probe panel HEIGHT       a dock along the bottom of the screen, HEIGHT
 *                               pixels high, that the window manager keeps out
 *                               of the work area; stays until it is killed
 *                               or the display goes */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

static long now_ms(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return tv.tv_sec * 1000L + tv.tv_usec / 1000;
}

static int ping(Display* dpy, Window target, long wait_ms) {
    const Window root = DefaultRootWindow(dpy);
    /* The answer goes to the root window, to those that listen for its children. */
    XSelectInput(dpy, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom net_wm_ping = XInternAtom(dpy, "_NET_WM_PING", False);
    const long stamp = now_ms() & 0x7fffffff;
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)net_wm_ping;
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = (long)target;
    XSendEvent(dpy, target, False, NoEventMask, &e);
    XFlush(dpy);
    const long until = now_ms() + wait_ms;
    for (;;) {
        while (XPending(dpy)) {
            XEvent got;
            XNextEvent(dpy, &got);
            if (got.type == ClientMessage && got.xclient.message_type == protocols &&
                (Atom)got.xclient.data.l[0] == net_wm_ping && got.xclient.data.l[1] == stamp &&
                (Window)got.xclient.data.l[2] == target) {
                return 0;
            }
        }
        const long left = until - now_ms();
        if (left <= 0) return 1;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, (int)left);
    }
}

static int expose(Display* dpy, Window target) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, target, &a)) return 1;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    XSetWindowAttributes set;
    set.override_redirect = True;
    set.background_pixel = WhitePixel(dpy, DefaultScreen(dpy));
    const Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, (unsigned)a.width, (unsigned)a.height, 0,
                                       CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                       &set);
    XMapRaised(dpy, cover);
    XSync(dpy, False);
    usleep(300000);
    XDestroyWindow(dpy, cover);
    XSync(dpy, False);
    return 0;
}

static void panel(Display* dpy, int height) {
    const int screen = DefaultScreen(dpy);
    const int w = DisplayWidth(dpy, screen);
    const int h = DisplayHeight(dpy, screen);
    const Window dock = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, h - height, (unsigned)w,
                                            (unsigned)height, 0, 0, BlackPixel(dpy, screen));
    const Atom type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock_type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(dpy, dock, type, XA_ATOM, 32, PropModeReplace, (unsigned char*)&dock_type, 1);
    /* left, right, top, bottom, then the start and end of each along its edge */
    long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, w - 1};
    XChangeProperty(dpy, dock, XInternAtom(dpy, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)strut, 12);
    XChangeProperty(dpy, dock, XInternAtom(dpy, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)strut, 4);
    XMapWindow(dpy, dock);
    XSync(dpy, False);
    /* Until killed, or until the display goes (Xlib then ends the program). */
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
    }
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: wm_probe ping WINDOW MS | expose WINDOW | panel HEIGHT\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "wm_probe: no display\n");
        return 1;
    }
    int status = 2;
    if (strcmp(argv[1], "ping") == 0 && argc == 4) {
        status = ping(dpy, (Window)strtoul(argv[2], NULL, 0), strtol(argv[3], NULL, 10));
    } else if (strcmp(argv[1], "expose") == 0) {
        status = expose(dpy, (Window)strtoul(argv[2], NULL, 0));
    } else if (strcmp(argv[1], "panel") == 0) {
        panel(dpy, atoi(argv[2]));
    } else {
        fprintf(stderr, "wm_probe: unknown command %s\n", argv[1]);
    }
    XCloseDisplay(dpy);
    return status;
}
