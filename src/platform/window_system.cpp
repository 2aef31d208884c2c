#include "src/platform/window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "src/platform/native_dialog.h"
#include "src/platform/x11_property.h"

// GLFW's X11 access, declared here: its glfw3native.h also wants the XRandR
// headers, which nothing else needs.
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

namespace rv {

namespace {

XErrorHandler g_previous_handler = nullptr;

// Called by Xlib for each failed request, with the display locked: it may not
// send requests of its own. Returning lets the program run on.
int report_x_error(Display* display, XErrorEvent* error) {
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    const std::string request = std::to_string(error->request_code);
    char name[128] = "";
    XGetErrorDatabaseText(display, "XRequest", request.c_str(), request.c_str(), name, sizeof name);
    std::fprintf(stderr, "RoreVIVI: X request %s failed and was passed over: %s (resource 0x%lx)\n", name, text,
                 error->resourceid);
    return 0;
}

// The windows the window manager manages (_NET_CLIENT_LIST), else, without
// one, the top-level windows.
std::vector<Window> top_level_windows(Display* display) {
    const Window root = DefaultRootWindow(display);
    const std::vector<unsigned long> clients = x11_property(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
    std::vector<Window> out(clients.begin(), clients.end());
    if (!out.empty()) return out;
    Window root_return = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, root, &root_return, &parent, &children, &n) && children != nullptr) {
        out.assign(children, children + n);
        XFree(children);
    }
    return out;
}

// The process a window says it belongs to (_NET_WM_PID); 0 when it says none.
long process_of(Display* display, Window w) {
    const std::vector<unsigned long> pid = x11_property(display, w, "_NET_WM_PID", XA_CARDINAL);
    return pid.size() == 1 ? static_cast<long>(pid[0]) : 0;
}

}  // namespace

// zenity takes the window as the parent of its message dialogs but not of its
// file chooser: the chooser is made transient for the window here, once it
// is up, so that the window manager keeps it above the window.
void keep_dialog_above(GLFWwindow* window, long process) {
    Display* display = glfwGetX11Display();
    if (display == nullptr || window == nullptr || process <= 0) return;
    const Window ours = glfwGetX11Window(window);
    for (const Window w : top_level_windows(display)) {
        if (w == ours || process_of(display, w) != process) continue;
        Window parent = None;
        if (XGetTransientForHint(display, w, &parent) && parent == ours) continue;
        XSetTransientForHint(display, w, ours);
    }
    XFlush(display);
}

// GLFW sets a handler of its own only around some of its requests and puts the
// one it found back afterwards.
void guard_window_system(GLFWwindow* window, SessionAnswers) {
    g_previous_handler = XSetErrorHandler(report_x_error);
    if (window != nullptr) set_native_dialog_owner(reinterpret_cast<void*>(std::uintptr_t{glfwGetX11Window(window)}));
}

void release_window_system(GLFWwindow*) {
    XSetErrorHandler(g_previous_handler);
    g_previous_handler = nullptr;
    set_native_dialog_owner(nullptr);
}

}  // namespace rv
