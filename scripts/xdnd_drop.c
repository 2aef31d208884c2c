/* xdnd_drop [--gone] WINDOW X Y PATH...: drops files onto an X window the way
 * a file manager does (the XDND protocol, version 5, as a text/uri-list), so
 * that scripts/check_window can test dropping onto the real window. X and Y
 * are window coordinates. Exits 0 once the window reports the drop finished,
 * 1 when it refuses the drop or does not answer within a few seconds.
 * With --gone the drag ends before the window can answer: enter, position and
 * drop are sent at once, then the source window is destroyed and the program
 * exits 0 (a file manager whose drag ended while the target was busy). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

/* Shared by the helpers below; main sets dpy before it asks for an atom, and both windows before
   the first send. */
static Display* dpy;
static Window source;
static Window target;

static Atom atom(const char* name) { return XInternAtom(dpy, name, False); }

/* Sends one XDND client message to the target. The protocol wants the source window in l[0], so
   callers pass only the other four values. */
static void send(const char* type, long l1, long l2, long l3, long l4) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.display = dpy;
    e.xclient.window = target;
    e.xclient.message_type = atom(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)source;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(dpy, target, False, NoEventMask, &e);
    XFlush(dpy);
}

/* The next event, or 0 after about five seconds without one. */
static int next_event(XEvent* e) {
    /* 50 rounds of at most 100 ms. select returns early when the connection has data, and the next
       round picks it up. Each call counts from zero again, so a window that keeps sending events
       extends the total wait. */
    for (int waited = 0; waited < 50; ++waited) {
        /* Asked before select, since events already in Xlib's queue no longer make the socket
           readable. */
        if (XPending(dpy)) {
            XNextEvent(dpy, e);
            return 1;
        }
        int fd = ConnectionNumber(dpy);
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        /* Rebuilt each round because select may change the timeout it is given. */
        struct timeval tv = {0, 100000};
        select(fd + 1, &fds, NULL, NULL, &tv);
    }
    return 0;
}

/* file:// URIs, one per line, with every byte outside the unreserved set
 * percent-encoded. */
static char* uri_list(int count, char** paths) {
    size_t size = 1;
    for (int i = 0; i < count; ++i) size += 7 + 3 * strlen(paths[i]) + 2;
    char* out = malloc(size);
    char* p = out;
    for (int i = 0; i < count; ++i) {
        p += sprintf(p, "file://");
        /* Read as unsigned char so that a byte such as 0xC3 prints as %C3 and not as a
           sign-extended number. */
        for (const unsigned char* c = (const unsigned char*)paths[i]; *c; ++c) {
            if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                strchr("/-._~", *c)) {
                *p++ = (char)*c;
            } else {
                p += sprintf(p, "%%%02X", *c);
            }
        }
        p += sprintf(p, "\r\n");
    }
    *p = '\0';
    return out;
}

int main(int argc, char** argv) {
    int gone = 0;
    if (argc > 1 && strcmp(argv[1], "--gone") == 0) {
        gone = 1;
        --argc;
        ++argv;
    }
    if (argc < 5) {
        fprintf(stderr, "usage: xdnd_drop [--gone] WINDOW X Y PATH...\n");
        return 2;
    }
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xdnd_drop: no display\n");
        return 1;
    }
    target = (Window)strtoul(argv[1], NULL, 0);
    const int x = atoi(argv[2]);
    const int y = atoi(argv[3]);
    char* uris = uri_list(argc - 4, argv + 4);

    source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = atom("XdndSelection");
    const Atom uri_type = atom("text/uri-list");
    XSetSelectionOwner(dpy, selection, source, CurrentTime);

    int root_x = 0;
    int root_y = 0;
    Window child;
    XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), x, y, &root_x, &root_y, &child);

    send("XdndEnter", 5L << 24, (long)uri_type, 0, 0);
    send("XdndPosition", 0, ((long)root_x << 16) | (root_y & 0xFFFF), CurrentTime, (long)atom("XdndActionCopy"));
    if (gone) {
        send("XdndDrop", 0, CurrentTime, 0, 0);
        XDestroyWindow(dpy, source);
        XSync(dpy, False);
        free(uris);
        XCloseDisplay(dpy);
        return 0;
    }

    XEvent e;
    int dropped = 0;
    while (next_event(&e)) {
        if (e.type == ClientMessage && e.xclient.message_type == atom("XdndStatus")) {
            if (!(e.xclient.data.l[1] & 1)) {
                fprintf(stderr, "xdnd_drop: the window refuses the drop\n");
                return 1;
            }
            if (!dropped) {
                dropped = 1;
                send("XdndDrop", 0, CurrentTime, 0, 0);
            }
        } else if (e.type == SelectionRequest) {
            XSelectionRequestEvent* r = &e.xselectionrequest;
            XEvent reply;
            memset(&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r->requestor;
            reply.xselection.selection = r->selection;
            reply.xselection.target = r->target;
            reply.xselection.time = r->time;
            reply.xselection.property = None;
            if (r->target == uri_type) {
                XChangeProperty(dpy, r->requestor, r->property, uri_type, 8, PropModeReplace,
                                (const unsigned char*)uris, (int)strlen(uris));
                reply.xselection.property = r->property;
            }
            XSendEvent(dpy, r->requestor, False, NoEventMask, &reply);
            XFlush(dpy);
        } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished")) {
            free(uris);
            XCloseDisplay(dpy);
            return 0;
        }
    }
    fprintf(stderr, "xdnd_drop: no answer from the window\n");
    return 1;
}
