// Windows: the window keeps the system's resize frame, so that the system
// resizes it from its edges and Snap works, but none of the frame is drawn:
// the client area covers the whole window, and the hit test says where the
// edges are.
#include "src/platform/window_frame.h"

#include <windows.h>
#include <windowsx.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include "src/platform/window_edges.h"

namespace rv {

namespace {

constexpr const wchar_t* PREVIOUS_PROC = L"RoreVIVI.frame.previous";

LRESULT hit_test(HWND hwnd, LPARAM lp) {
    if (IsZoomed(hwnd)) return HTCLIENT;
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ScreenToClient(hwnd, &pt);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    switch (edges_at(pt.x, pt.y, rc.right, rc.bottom)) {
        case EdgeLeft: return HTLEFT;
        case EdgeRight: return HTRIGHT;
        case EdgeTop: return HTTOP;
        case EdgeBottom: return HTBOTTOM;
        case EdgeLeft | EdgeTop: return HTTOPLEFT;
        case EdgeRight | EdgeTop: return HTTOPRIGHT;
        case EdgeLeft | EdgeBottom: return HTBOTTOMLEFT;
        case EdgeRight | EdgeBottom: return HTBOTTOMRIGHT;
        default: return HTCLIENT;
    }
}

LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, PREVIOUS_PROC));
    switch (msg) {
        case WM_NCCALCSIZE:
            // The client area is the whole window. (GLFW gives a maximised
            // window without a drawn frame the work area, so nothing hangs past it.)
            if (wp == TRUE) return 0;
            break;
        case WM_NCHITTEST: return hit_test(hwnd, lp);
        case WM_NCDESTROY:
            RemovePropW(hwnd, PREVIOUS_PROC);
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            break;
        default: break;
    }
    return CallWindowProcW(previous, hwnd, msg, wp, lp);
}

}  // namespace

WindowFrame::WindowFrame(GLFWwindow* window, int min_width, int min_height)
    : window_(window), min_width_(min_width), min_height_(min_height) {
    HWND hwnd = glfwGetWin32Window(window);
    if (hwnd == nullptr) return;
    const LONG_PTR previous = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    SetPropW(hwnd, PREVIOUS_PROC, reinterpret_cast<HANDLE>(previous));
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frame_proc));
    native_ = hwnd;
    // The resize frame and the caption's behaviour (Snap, the minimise and
    // maximise animations); WM_NCCALCSIZE keeps them from being drawn.
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_THICKFRAME | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX |
            WS_MINIMIZEBOX;
    SetWindowLongPtrW(hwnd, GWL_STYLE, style);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowFrame::~WindowFrame() = default;

bool WindowFrame::take_press(double, double) { return false; }
bool WindowFrame::take_release() { return false; }
bool WindowFrame::take_move(double, double) { return false; }
void WindowFrame::follow() {}

void WindowFrame::show_shape(int imgui_cursor) {
    program_shape_ = imgui_cursor;
    apply_shape();
}

// Over the edges the system shows its own shapes (the hit test is not the client's).
void WindowFrame::apply_shape() {
    if (program_shape_ == shown_) return;
    shown_ = program_shape_;
    glfwSetCursor(window_, cursors_.for_shape(program_shape_));
}

bool WindowFrame::system_move(double press_x, double press_y) {
    HWND hwnd = static_cast<HWND>(native_);
    if (hwnd == nullptr || IsZoomed(hwnd)) return false;
    // The press stays under the pointer: the window first catches up with
    // the way the pointer went before the move began.
    POINT at{};
    GetCursorPos(&at);
    POINT client = at;
    ScreenToClient(hwnd, &client);
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    const int dx = client.x - static_cast<int>(press_x);
    const int dy = client.y - static_cast<int>(press_y);
    if (dx != 0 || dy != 0) {
        SetWindowPos(hwnd, nullptr, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The system's move loop runs until the button is released.
    ReleaseCapture();
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(at.x, at.y));
    return true;
}

}  // namespace rv
