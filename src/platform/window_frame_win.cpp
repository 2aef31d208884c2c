// Windows: the window keeps the system's resize frame and caption, so that the
// system resizes and moves it, and Snap, the system menu and the maximise
// button's layouts work, but none of the frame is drawn: the client area
// covers the window but for the invisible resize border that composed
// windows have outside their drawn frame, and the hit test says where the
// edges, the caption and the maximise button are. What the system then hands
// to the frame instead of the window (the pointer over the caption and the
// maximise button, a click on the button) reaches the program as if the
// window had it. The window procedure that answers all this also answers the
// end of the session (src/platform/window_frame_win.h).
#include "src/platform/window_frame.h"
#include "src/platform/window_frame_win.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

namespace rv {

// What the window procedure answers the frame's messages from; no window once
// the window is gone.
struct WindowFrame::Native {
    HWND hwnd = nullptr;
    float scale = 1;
    TitleBarPixels title_bar;
    FrameInput input;
    bool composed = false;    // the system composes windows: the border outside the drawn frame is invisible
    bool in_loop = false;     // the system's size and move loop or its window menu runs
    bool nc_tracked = false;  // the pointer's leaving the caption is reported
    DWORD caption_press_time = 0;  // the last press on the caption, for a double click
    POINT caption_press{};
};

namespace {

using FrameState = WindowFrame::Native;

template <class F>
F system_function(const wchar_t* module, const char* name) {
    HMODULE m = GetModuleHandleW(module);
    if (m == nullptr) m = LoadLibraryW(module);
    return m == nullptr ? nullptr : reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

// Composition (DWM) draws the resize border outside a window's frame
// invisibly; without it the border would be painted, so there is none.
bool composition_on() {
    using IsEnabled = HRESULT(WINAPI*)(BOOL*);
    static const auto is_enabled = system_function<IsEnabled>(L"dwmapi.dll", "DwmIsCompositionEnabled");
    BOOL on = FALSE;
    return is_enabled != nullptr && SUCCEEDED(is_enabled(&on)) && on;
}

// The thickness of the system's resize border at the window's DPI.
int border_of(HWND hwnd) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    using MetricsForDpi = int(WINAPI*)(int, UINT);
    static const auto dpi_for_window = system_function<DpiForWindow>(L"user32.dll", "GetDpiForWindow");
    static const auto metrics_for_dpi = system_function<MetricsForDpi>(L"user32.dll", "GetSystemMetricsForDpi");
    const UINT dpi = dpi_for_window != nullptr ? dpi_for_window(hwnd) : USER_DEFAULT_SCREEN_DPI;
    if (metrics_for_dpi != nullptr) {
        return metrics_for_dpi(SM_CXSIZEFRAME, dpi) + metrics_for_dpi(SM_CXPADDEDBORDER, dpi);
    }
    return MulDiv(GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER), static_cast<int>(dpi),
                  USER_DEFAULT_SCREEN_DPI);
}

// The invisible border: left, right and bottom (the top band lies inside the
// drawn frame, where the caption is); none while maximised.
int outside_border(const FrameState& s) { return s.composed && !IsZoomed(s.hwnd) ? border_of(s.hwnd) : 0; }

bool contains(const WindowRect& r, LONG x, LONG y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

LRESULT edge_code(unsigned edges) {
    switch (edges) {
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

// The edges of a point of the invisible border outside the client area
// (w x h): the corners reach as far along it as inside.
unsigned outside_edges(LONG x, LONG y, LONG w, LONG h, float scale) {
    const int corner = std::max(1, static_cast<int>(RESIZE_CORNER_POINTS * scale + 0.5f));
    unsigned edges = EdgeNone;
    if (x < 0) {
        edges = EdgeLeft;
    } else if (x >= w) {
        edges = EdgeRight;
    }
    if (y >= h) edges |= EdgeBottom;
    if ((edges & (EdgeLeft | EdgeRight)) != 0 && (edges & EdgeBottom) == 0) {
        if (y < corner) {
            edges |= EdgeTop;
        } else if (y >= h - corner) {
            edges |= EdgeBottom;
        }
    } else if (edges == EdgeBottom) {
        if (x < corner) {
            edges |= EdgeLeft;
        } else if (x >= w - corner) {
            edges |= EdgeRight;
        }
    }
    return edges;
}

LRESULT hit_test(const FrameState& s, LPARAM lp) {
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ScreenToClient(s.hwnd, &pt);
    RECT rc{};
    GetClientRect(s.hwnd, &rc);
    if (!IsZoomed(s.hwnd)) {
        if (pt.x < 0 || pt.x >= rc.right || pt.y >= rc.bottom) {
            return pt.y < 0 ? HTNOWHERE : edge_code(outside_edges(pt.x, pt.y, rc.right, rc.bottom, s.scale));
        }
        if (const unsigned edges = edges_at(pt.x, pt.y, rc.right, rc.bottom, s.scale); edges != EdgeNone) {
            return edge_code(edges);
        }
    }
    if (contains(s.title_bar.maximize, pt.x, pt.y)) return HTMAXBUTTON;
    if (contains(s.title_bar.caption, pt.x, pt.y)) return HTCAPTION;
    return HTCLIENT;
}

POINT client_point(HWND hwnd, LPARAM screen) {
    POINT pt{GET_X_LPARAM(screen), GET_Y_LPARAM(screen)};
    ScreenToClient(hwnd, &pt);
    return pt;
}

// The pointer over the caption or the maximise button: the program sees it there.
void pointer_over_frame(FrameState& s, LPARAM screen) {
    if (!s.nc_tracked) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_NONCLIENT, s.hwnd, 0};
        s.nc_tracked = TrackMouseEvent(&track) != FALSE;
    }
    const POINT pt = client_point(s.hwnd, screen);
    if (s.input.pointer_moved) s.input.pointer_moved(pt.x, pt.y);
}

// Where the pointer is now, as the hit test says; HTNOWHERE off the window
// (or over another window above it).
LRESULT hit_now(const FrameState& s) {
    POINT at{};
    GetCursorPos(&at);
    if (WindowFromPoint(at) != s.hwnd) return HTNOWHERE;
    return hit_test(s, MAKELPARAM(at.x, at.y));
}

void place_window(const FrameState& s, const WindowRect& rect) {
    const int b = outside_border(s);
    SetWindowPos(s.hwnd, nullptr, rect.x - b, rect.y, rect.w + 2 * b, rect.h + b, SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowSize restored_of(const FrameState& s) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(s.hwnd, &placement)) return {};
    const RECT& r = placement.rcNormalPosition;
    const int b = s.composed ? border_of(s.hwnd) : 0;
    return {r.right - r.left - 2 * b, r.bottom - r.top - b};
}

// A second press on the caption soon after the first and near it, that came
// as a press and not as the system's double click (Wine under a window
// manager, whose move took the first click, sends it so).
bool caption_double_press(FrameState& s, LPARAM screen) {
    const POINT at{GET_X_LPARAM(screen), GET_Y_LPARAM(screen)};
    const DWORD now = GetMessageTime();
    const bool second = s.caption_press_time != 0 && now - s.caption_press_time <= GetDoubleClickTime() &&
                        std::abs(at.x - s.caption_press.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                        std::abs(at.y - s.caption_press.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    s.caption_press_time = second ? 0 : now;
    s.caption_press = at;
    return second;
}

// Moves the window with the pointer by the system's move loop (Snap
// included) until the button is released, the press at `press` of the window
// staying under the pointer: the window first catches up with the way the
// pointer went before the move began.
void move_with_pointer(HWND hwnd, POINT press) {
    POINT at{};
    GetCursorPos(&at);
    POINT client = at;
    ScreenToClient(hwnd, &client);
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    const int dx = client.x - press.x;
    const int dy = client.y - press.y;
    if (dx != 0 || dy != 0) {
        SetWindowPos(hwnd, nullptr, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ReleaseCapture();
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(at.x, at.y));
}

// A press on the caption moves the window once the pointer moves with the
// button down; let go before, it was a click (the second of a double click
// then comes to the system, or to caption_double_press). A maximised window
// is restored first with the press point in proportion under the pointer
// (Wine does not restore one on a move).
void caption_press(FrameState& s, LPARAM screen) {
    if (!DragDetect(s.hwnd, POINT{GET_X_LPARAM(screen), GET_Y_LPARAM(screen)})) return;
    POINT press = client_point(s.hwnd, screen);
    if (IsZoomed(s.hwnd)) {
        RECT rc{};
        GetClientRect(s.hwnd, &rc);
        POINT now{};
        GetCursorPos(&now);
        const WindowRect target = restored_under_pointer(press.x, press.y, rc.right, restored_of(s), now.x, now.y);
        ShowWindow(s.hwnd, SW_RESTORE);
        place_window(s, target);
        press = POINT{now.x - target.x, now.y - target.y};
    }
    move_with_pointer(s.hwnd, press);
}

void frame_changed(HWND hwnd) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The frame's messages, answered from `s`; the rest go on to `glfw`.
LRESULT frame_message(FrameState& s, WNDPROC glfw, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCALCSIZE:
            if (wp == TRUE) {
                // The client area is the window but for the invisible border.
                // (GLFW gives a maximised window without a drawn frame the
                // work area, so nothing hangs past it.)
                auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp);
                const int b = outside_border(s);
                params->rgrc[0].left += b;
                params->rgrc[0].right -= b;
                params->rgrc[0].bottom -= b;
                return 0;
            }
            break;
        case WM_NCHITTEST: return hit_test(s, lp);
        case WM_GETMINMAXINFO: {
            // GLFW's minimum is the client's; the border comes on top.
            const LRESULT r = CallWindowProcW(glfw, hwnd, msg, wp, lp);
            const int b = outside_border(s);
            auto* info = reinterpret_cast<MINMAXINFO*>(lp);
            info->ptMinTrackSize.x += 2 * b;
            info->ptMinTrackSize.y += b;
            return r;
        }
        case WM_NCMOUSEMOVE:
            if (wp == HTCAPTION || wp == HTMAXBUTTON) pointer_over_frame(s, lp);
            break;
        case WM_NCMOUSELEAVE:
            s.nc_tracked = false;
            if (hit_now(s) != HTCLIENT && s.input.pointer_left) s.input.pointer_left();
            break;
        case WM_MOUSELEAVE: {
            // Leaving the client area for the caption: still over the window.
            const LRESULT r = CallWindowProcW(glfw, hwnd, msg, wp, lp);
            const LRESULT now = hit_now(s);
            if (now == HTCAPTION || now == HTMAXBUTTON) {
                POINT at{};
                GetCursorPos(&at);
                pointer_over_frame(s, MAKELPARAM(at.x, at.y));
            }
            return r;
        }
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            if (wp == HTMAXBUTTON) {
                // The program's own button takes the click; its release comes
                // to the window, which holds the pointer until then.
                pointer_over_frame(s, lp);
                if (s.input.left_button) s.input.left_button(true);
                SetCapture(hwnd);
                return 0;
            }
            if (msg == WM_NCLBUTTONDOWN && wp == HTCAPTION) {
                if (caption_double_press(s, lp)) {
                    SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
                } else {
                    caption_press(s, lp);
                }
                return 0;
            }
            if (msg == WM_NCLBUTTONDBLCLK) s.caption_press_time = 0;
            break;
        // Alt+Space opens the window menu: GLFW keeps the keyboard's menus
        // from the system (its character, its command), and the program
        // sees neither the Space nor the character.
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            if (wp == VK_SPACE) return DefWindowProcW(hwnd, msg, wp, lp);
            break;
        case WM_SYSCOMMAND:
            if ((wp & 0xfff0) == SC_KEYMENU && lp == VK_SPACE) return DefWindowProcW(hwnd, msg, wp, lp);
            break;
        case WM_ENTERSIZEMOVE:
        case WM_ENTERMENULOOP: s.in_loop = true; break;
        case WM_EXITSIZEMOVE: s.in_loop = false; break;
        case WM_EXITMENULOOP: {
            s.in_loop = false;
            const LRESULT r = CallWindowProcW(glfw, hwnd, msg, wp, lp);
            if (s.input.system_loop_ended) s.input.system_loop_ended();
            return r;
        }
        case WM_DWMCOMPOSITIONCHANGED:
            s.composed = composition_on();
            frame_changed(hwnd);
            break;
        default: break;
    }
    return CallWindowProcW(glfw, hwnd, msg, wp, lp);
}

// The program's window procedure for one window (there is one of them, in
// front of GLFW's): GLFW's procedure, which every message not answered here
// goes on to, and what it answers from.
struct Procedure {
    WNDPROC glfw = nullptr;
    FrameState* frame = nullptr;            // while a WindowFrame has the window
    std::optional<SessionAnswers> session;  // while the window system is guarded
};

constexpr const wchar_t* PROCEDURE = L"RoreVIVI.procedure";

Procedure* procedure_of(HWND hwnd) { return static_cast<Procedure*>(GetPropW(hwnd, PROCEDURE)); }

// Takes the procedure out of the window: its messages go to GLFW's again.
void remove_procedure(HWND hwnd, Procedure* procedure) {
    const std::unique_ptr<Procedure> owned(procedure);
    RemovePropW(hwnd, PROCEDURE);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(owned->glfw));
    if (owned->frame != nullptr) owned->frame->hwnd = nullptr;  // the window is gone
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Procedure* p = procedure_of(hwnd);
    if (p == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    const WNDPROC glfw = p->glfw;
    switch (msg) {
        case WM_QUERYENDSESSION:
            if (p->session && p->session->unsaved && p->session->unsaved()) {
                // The system's list of programs holding up the end names the
                // reason; the user answers the prompt, or ends the session regardless.
                ShutdownBlockReasonCreate(hwnd, L"Unsaved traces");
                if (p->session->request_close) p->session->request_close();
                return FALSE;
            }
            break;
        case WM_ENDSESSION:
            if (p->session && wp == FALSE) ShutdownBlockReasonDestroy(hwnd);  // the session goes on
            break;
        case WM_NCDESTROY:
            remove_procedure(hwnd, p);
            return CallWindowProcW(glfw, hwnd, msg, wp, lp);
        default: break;
    }
    if (p->frame != nullptr) return frame_message(*p->frame, glfw, hwnd, msg, wp, lp);
    return CallWindowProcW(glfw, hwnd, msg, wp, lp);
}

// The window's procedure, put in front of GLFW's when it is not yet there.
// The window holds it until remove_procedure.
Procedure& procedure_for(HWND hwnd) {
    if (Procedure* p = procedure_of(hwnd)) return *p;
    auto p = std::make_unique<Procedure>();
    p->glfw = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    SetPropW(hwnd, PROCEDURE, p.get());
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(window_procedure));
    return *p.release();
}

// Takes the procedure out once neither the frame nor the session needs it,
// while it is the outermost one: under a later subclass it stays in the
// chain, passing everything on.
void remove_if_unused(HWND hwnd) {
    Procedure* p = procedure_of(hwnd);
    if (p == nullptr || p->frame != nullptr || p->session) return;
    if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(window_procedure)) return;
    remove_procedure(hwnd, p);
}

// The frame's state while the window is there.
FrameState* live(const std::unique_ptr<FrameState>& native) {
    return native != nullptr && native->hwnd != nullptr ? native.get() : nullptr;
}

}  // namespace

WindowFrame::WindowFrame(GLFWwindow* window, int min_width, int min_height)
    : window_(window), min_width_(min_width), min_height_(min_height) {
    HWND hwnd = glfwGetWin32Window(window);
    if (hwnd == nullptr) return;
    native_ = std::make_unique<Native>();
    native_->hwnd = hwnd;
    native_->composed = composition_on();
    procedure_for(hwnd).frame = native_.get();
    // The resize frame and the caption's behaviour (Snap, the minimise and
    // maximise animations, the system menu); WM_NCCALCSIZE keeps them from
    // being drawn.
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_THICKFRAME | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX |
            WS_MINIMIZEBOX;
    SetWindowLongPtrW(hwnd, GWL_STYLE, style);
    frame_changed(hwnd);
}

// The window procedure answers the frame no more (nothing to do when the
// window went first).
WindowFrame::~WindowFrame() {
    const FrameState* s = live(native_);
    if (s == nullptr) return;
    if (Procedure* p = procedure_of(s->hwnd)) p->frame = nullptr;
    remove_if_unused(s->hwnd);
}

void WindowFrame::set_minimum(int min_width, int min_height) {
    min_width_ = min_width;
    min_height_ = min_height;
}

void WindowFrame::set_scale(float scale) {
    scale_ = scale;
    if (FrameState* s = live(native_)) s->scale = scale;
}

void WindowFrame::set_title_bar(const TitleBarPixels& title_bar) {
    title_bar_ = title_bar;
    if (FrameState* s = live(native_)) s->title_bar = title_bar;
}

void WindowFrame::set_input(FrameInput input) {
    if (FrameState* s = live(native_)) s->input = std::move(input);
}

bool WindowFrame::take_press(double, double) { return false; }
bool WindowFrame::take_release() { return false; }
bool WindowFrame::take_move(double, double) { return false; }
void WindowFrame::follow() {}

bool WindowFrame::in_system_loop() const {
    const FrameState* s = live(native_);
    return s != nullptr && s->in_loop;
}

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
    const FrameState* s = live(native_);
    if (s == nullptr || IsZoomed(s->hwnd)) return false;
    move_with_pointer(s->hwnd, POINT{static_cast<LONG>(press_x), static_cast<LONG>(press_y)});
    return true;
}

// Only a change is asked for: the system holds a window it is asked to
// place to its largest tracking size (about the screen's), which a picture
// larger than the screen exceeds.
void WindowFrame::place(const WindowRect& rect) {
    const FrameState* s = live(native_);
    if (s == nullptr) return;
    POINT origin{0, 0};
    ClientToScreen(s->hwnd, &origin);
    RECT rc{};
    GetClientRect(s->hwnd, &rc);
    if (origin.x == rect.x && origin.y == rect.y && rc.right == rect.w && rc.bottom == rect.h) return;
    place_window(*s, rect);
}

WindowSize WindowFrame::restored_size() const {
    const FrameState* s = live(native_);
    return s != nullptr ? restored_of(*s) : WindowSize{};
}

bool WindowFrame::show_window_menu() {
    const FrameState* s = live(native_);
    if (s == nullptr) return false;
    SendMessageW(s->hwnd, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
    return true;
}

void answer_end_of_session(HWND window, SessionAnswers answers) { procedure_for(window).session = std::move(answers); }

void stop_answering_end_of_session(HWND window) {
    if (Procedure* p = procedure_of(window)) p->session.reset();
    remove_if_unused(window);
}

}  // namespace rv
