#include "src/platform/window_system.h"

#include <X11/Xlib.h>
#include <cstdint>
#include <cstdio>
#include <string>

#include "src/platform/native_dialog.h"

// GLFW's X11 access, declared here: its glfw3native.h also wants the XRandR
// headers, which nothing else needs.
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

}  // namespace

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
