// Linux: the runner resizes and moves the window itself (there is no window
// manager's frame to drag, and under some there is no window manager at all),
// with the X cursor font's edge and corner shapes; the window menu is the
// window manager's, where it offers one to windows that draw their own title
// bar (_GTK_SHOW_WINDOW_MENU).
#include "src/platform/window_frame.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "src/platform/window_edges.h"
#include "src/platform/x11_property.h"

// GLFW's X11 access, declared here: its glfw3native.h also wants the XRandR
// headers, which nothing else needs.
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

namespace rv {

// The X cursors of the edges, indexed by the WindowEdge bits; freed with the frame.
struct WindowFrame::Native {
    Display* display = nullptr;
    Cursor shapes[16] = {};

    Native() = default;
    ~Native() {
        if (display == nullptr) return;
        for (const Cursor c : shapes) {
            if (c != 0) XFreeCursor(display, c);
        }
    }
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
};

namespace {

// Whether the window manager lists `name` among the hints it supports.
bool manager_supports(Display* display, const char* name) {
    const Atom wanted = XInternAtom(display, name, True);
    if (wanted == None) return false;
    const std::vector<unsigned long> supported =
        x11_property(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM);
    return std::find(supported.begin(), supported.end(), wanted) != supported.end();
}

}  // namespace

WindowFrame::WindowFrame(GLFWwindow* window, int min_width, int min_height)
    : window_(window), min_width_(min_width), min_height_(min_height), native_(std::make_unique<Native>()) {
    glfwGetWindowSize(window, &restored_.w, &restored_.h);
    Native& edges = *native_;
    edges.display = glfwGetX11Display();
    if (edges.display != nullptr) {
        const std::pair<unsigned, unsigned> shapes[] = {
            {EdgeLeft, XC_left_side},
            {EdgeRight, XC_right_side},
            {EdgeTop, XC_top_side},
            {EdgeBottom, XC_bottom_side},
            {EdgeLeft | EdgeTop, XC_top_left_corner},
            {EdgeRight | EdgeTop, XC_top_right_corner},
            {EdgeLeft | EdgeBottom, XC_bottom_left_corner},
            {EdgeRight | EdgeBottom, XC_bottom_right_corner}};
        for (const auto& [e, shape] : shapes) edges.shapes[e] = XCreateFontCursor(edges.display, shape);
    }
}

WindowFrame::~WindowFrame() = default;

bool WindowFrame::take_press(double x, double y) {
    if (glfwGetWindowAttrib(window_, GLFW_MAXIMIZED)) return false;
    int w = 0;
    int h = 0;
    glfwGetWindowSize(window_, &w, &h);
    const unsigned edges = edges_at(x, y, w, h, scale_);
    if (edges == EdgeNone) return false;
    resizing_ = true;
    dragged_ = edges;
    glfwGetWindowPos(window_, &start_x_, &start_y_);
    start_w_ = w;
    start_h_ = h;
    start_px_ = start_x_ + x;
    start_py_ = start_y_ + y;
    apply_shape();
    return true;
}

bool WindowFrame::take_release() {
    if (!resizing_) return false;
    follow();
    resizing_ = false;
    dragged_ = EdgeNone;
    apply_shape();
    return true;
}

bool WindowFrame::take_move(double x, double y) {
    if (!resizing_) {
        int w = 0;
        int h = 0;
        glfwGetWindowSize(window_, &w, &h);
        hover_ = glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) ? EdgeNone : edges_at(x, y, w, h, scale_);
        apply_shape();
    }
    return resizing_;
}

void WindowFrame::set_minimum(int min_width, int min_height) {
    min_width_ = min_width;
    min_height_ = min_height;
}

void WindowFrame::set_scale(float scale) { scale_ = scale; }
void WindowFrame::set_title_bar(const TitleBarPixels& title_bar) { title_bar_ = title_bar; }
void WindowFrame::set_input(FrameInput input) { input_ = std::move(input); }

bool WindowFrame::in_system_loop() const { return false; }

void WindowFrame::follow() {
    if (!glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) && !glfwGetWindowAttrib(window_, GLFW_ICONIFIED)) {
        glfwGetWindowSize(window_, &restored_.w, &restored_.h);
    }
    if (!resizing_) return;
    double px = 0;
    double py = 0;
    screen_pointer(window_, px, py);
    const WindowRect start{start_x_, start_y_, start_w_, start_h_};
    const WindowRect want = resized(start, dragged_, static_cast<int>(px - start_px_),
                                    static_cast<int>(py - start_py_), min_width_, min_height_);
    place(want);
}

void WindowFrame::show_shape(int imgui_cursor) {
    program_shape_ = imgui_cursor;
    apply_shape();
}

void WindowFrame::apply_shape() {
    const unsigned edges = resizing_ ? dragged_ : hover_;
    const long want = static_cast<long>(edges) << 8 | (program_shape_ & 0xff);
    if (want == shown_) return;
    shown_ = want;
    const Native& cursors = *native_;
    if (edges != EdgeNone && cursors.display != nullptr && cursors.shapes[edges] != 0) {
        XDefineCursor(cursors.display, glfwGetX11Window(window_), cursors.shapes[edges]);
        XFlush(cursors.display);
    } else {
        glfwSetCursor(window_, cursors_.for_shape(program_shape_));
    }
}

bool WindowFrame::system_move(double, double) { return false; }

// Only what changes is asked for: a window manager places a new window
// itself unless the program names a place.
void WindowFrame::place(const WindowRect& rect) {
    WindowRect now;
    glfwGetWindowPos(window_, &now.x, &now.y);
    glfwGetWindowSize(window_, &now.w, &now.h);
    if (rect.w != now.w || rect.h != now.h) glfwSetWindowSize(window_, rect.w, rect.h);
    if (rect.x != now.x || rect.y != now.y) glfwSetWindowPos(window_, rect.x, rect.y);
}

WindowSize WindowFrame::restored_size() const { return restored_; }

bool WindowFrame::show_window_menu() {
    Display* display = native_->display;
    if (display == nullptr || !manager_supports(display, "_GTK_SHOW_WINDOW_MENU")) return false;
    double x = 0;
    double y = 0;
    screen_pointer(window_, x, y);
    // The manager takes the pointer for its menu: the press's own grab goes first.
    XUngrabPointer(display, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = glfwGetX11Window(window_);
    e.xclient.message_type = XInternAtom(display, "_GTK_SHOW_WINDOW_MENU", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // the core pointer's input device
    e.xclient.data.l[1] = static_cast<long>(x);
    e.xclient.data.l[2] = static_cast<long>(y);
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    return true;
}

}  // namespace rv
