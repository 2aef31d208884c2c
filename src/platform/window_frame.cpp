// Linux: the runner resizes the window itself (there is no window manager's
// frame to drag, and under some there is no window manager at all), with the
// X cursor font's edge and corner shapes.
#include "src/platform/window_frame.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <utility>

#include "src/platform/window_edges.h"

// GLFW's X11 access, declared here: its glfw3native.h also wants the XRandR
// headers, which nothing else needs.
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

namespace rv {

namespace {

// The X cursors of the edges, indexed by the WindowEdge bits.
struct EdgeCursors {
    Display* display = nullptr;
    Cursor shapes[16] = {};
};

EdgeCursors* edge_cursors(void* native) { return static_cast<EdgeCursors*>(native); }

void screen_pointer(GLFWwindow* window, double& x, double& y) {
    int wx = 0;
    int wy = 0;
    glfwGetWindowPos(window, &wx, &wy);
    glfwGetCursorPos(window, &x, &y);
    x += wx;
    y += wy;
}

}  // namespace

WindowFrame::WindowFrame(GLFWwindow* window, int min_width, int min_height)
    : window_(window), min_width_(min_width), min_height_(min_height) {
    auto* edges = new EdgeCursors;
    edges->display = glfwGetX11Display();
    if (edges->display != nullptr) {
        const std::pair<unsigned, unsigned> shapes[] = {
            {EdgeLeft, XC_left_side},
            {EdgeRight, XC_right_side},
            {EdgeTop, XC_top_side},
            {EdgeBottom, XC_bottom_side},
            {EdgeLeft | EdgeTop, XC_top_left_corner},
            {EdgeRight | EdgeTop, XC_top_right_corner},
            {EdgeLeft | EdgeBottom, XC_bottom_left_corner},
            {EdgeRight | EdgeBottom, XC_bottom_right_corner}};
        for (const auto& [e, shape] : shapes) edges->shapes[e] = XCreateFontCursor(edges->display, shape);
    }
    native_ = edges;
}

WindowFrame::~WindowFrame() {
    EdgeCursors* edges = edge_cursors(native_);
    if (edges->display != nullptr) {
        for (const Cursor c : edges->shapes) {
            if (c != 0) XFreeCursor(edges->display, c);
        }
    }
    delete edges;
}

bool WindowFrame::take_press(double x, double y) {
    if (glfwGetWindowAttrib(window_, GLFW_MAXIMIZED)) return false;
    int w = 0;
    int h = 0;
    glfwGetWindowSize(window_, &w, &h);
    const unsigned edges = edges_at(x, y, w, h);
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
        hover_ = glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) ? EdgeNone : edges_at(x, y, w, h);
        apply_shape();
    }
    return resizing_;
}

void WindowFrame::follow() {
    if (!resizing_) return;
    double px = 0;
    double py = 0;
    screen_pointer(window_, px, py);
    const WindowRect start{start_x_, start_y_, start_w_, start_h_};
    const WindowRect want = resized(start, dragged_, static_cast<int>(px - start_px_),
                                    static_cast<int>(py - start_py_), min_width_, min_height_);
    WindowRect now;
    glfwGetWindowPos(window_, &now.x, &now.y);
    glfwGetWindowSize(window_, &now.w, &now.h);
    if (want.w != now.w || want.h != now.h) glfwSetWindowSize(window_, want.w, want.h);
    if (want.x != now.x || want.y != now.y) glfwSetWindowPos(window_, want.x, want.y);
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
    EdgeCursors* cursors = edge_cursors(native_);
    if (edges != EdgeNone && cursors->display != nullptr && cursors->shapes[edges] != 0) {
        XDefineCursor(cursors->display, glfwGetX11Window(window_), cursors->shapes[edges]);
        XFlush(cursors->display);
    } else {
        glfwSetCursor(window_, cursors_.for_shape(program_shape_));
    }
}

bool WindowFrame::system_move(double, double) { return false; }

}  // namespace rv
