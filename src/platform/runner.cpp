#include "src/platform/runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "src/platform/display_scale.h"
#include "src/platform/frame_pacing.h"
#include "src/platform/kept_picture.h"
#include "src/platform/key_feed.h"
#include "src/platform/key_layout.h"
#include "src/platform/input_queue.h"
#include "src/platform/native_dialog.h"
#include "src/platform/spawn.h"
#include "src/platform/stop_signals.h"
#include "src/platform/window_system.h"
#include "src/platform/window_edges.h"
#include "src/platform/window_frame.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {

// GLFW reports errors through a callback; the last one describes a failure.
std::string g_last_glfw_error;

void on_glfw_error(int code, const char* description) {
    g_last_glfw_error = description ? description : ("GLFW error " + std::to_string(code));
}

std::string describe(const char* what) {
    if (g_last_glfw_error.empty()) return what;
    return std::string(what) + ": " + g_last_glfw_error;
}

WindowRect to_pixels(const PointRect& r, float scale) {
    if (r.empty()) return {};
    const auto px = [scale](float v) { return static_cast<int>(std::lround(v * scale)); };
    return {px(r.min_x), px(r.min_y), px(r.max_x) - px(r.min_x), px(r.max_y) - px(r.min_y)};
}

class GlfwViewport : public Viewport {
public:
    GlfwViewport(GLFWwindow* w, WindowFrame& frame, InputQueue& input, const WindowScale& scale)
        : window_(w), frame_(frame), input_(input), scale_(scale) {}

    // The loop ends after this frame. GLFW's own close flag is not used: it is
    // the system's request, which only the app answers.
    void close() override { closed_ = true; }
    bool closed() const { return closed_; }

    // The window follows the pointer from here until the left button is
    // released, anchored where the button went down: the press stays under
    // the pointer however far it moved before the drag was asked for. A
    // maximised window is restored first, the press in proportion under the
    // pointer.
    void start_drag() override {
        double press_x = press_x_;
        double press_y = press_y_;
        std::optional<WindowRect> restored;
        if (is_maximized()) {
            int w = 0;
            int h = 0;
            glfwGetWindowSize(window_, &w, &h);
            double sx = 0;
            double sy = 0;
            screen_pointer(window_, sx, sy);
            restored = restored_under_pointer(press_x_, press_y_, w, frame_.restored_size(), sx, sy);
            glfwRestoreWindow(window_);
            frame_.place(*restored);
            press_x = sx - restored->x;
            press_y = sy - restored->y;
        }
        if (frame_.system_move(press_x, press_y)) {
            input_.button(0, false);  // the system's move loop took the release
            return;
        }
        dragging_ = true;
        if (restored) {
            // The window manager may restore it elsewhere first: the next frames bring it here.
            drag_window_x_ = restored->x;
            drag_window_y_ = restored->y;
        } else {
            glfwGetWindowPos(window_, &drag_window_x_, &drag_window_y_);
        }
        drag_screen_x_ = drag_window_x_ + press_x;
        drag_screen_y_ = drag_window_y_ + press_y;
    }

    // The system's menu takes the right button's release.
    void show_window_menu() override {
        if (frame_.show_window_menu()) input_.button(1, false);
    }

    void set_title_bar(const TitleBarLayout& layout) override {
        frame_.set_title_bar({to_pixels(layout.caption, scale_.scale()), to_pixels(layout.maximize, scale_.scale())});
    }

    void toggle_maximize() override {
        if (glfwGetWindowAttrib(window_, GLFW_MAXIMIZED)) {
            glfwRestoreWindow(window_);
        } else {
            glfwMaximizeWindow(window_);
        }
    }

    void minimize() override { glfwIconifyWindow(window_); }

    bool is_maximized() const override { return glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) != 0; }

    bool dragging() const { return dragging_; }

    std::vector<std::string> take_dropped_paths() override {
        std::vector<std::string> out;
        out.swap(dropped_);
        return out;
    }

    bool take_close_request() override { return std::exchange(close_requested_, false); }
    bool take_stop_signal() override { return std::exchange(stop_signalled_, false); }
    void set_unsaved_work(bool unsaved) override { unsaved_ = unsaved; }
    void queue_close_request() { close_requested_ = true; }
    void queue_stop_signal() { stop_signalled_ = true; }
    bool unsaved_work() const { return unsaved_; }

    void queue_drop(int count, const char** paths) {
        for (int i = 0; i < count; ++i) dropped_.emplace_back(paths[i]);
    }

    // Where the left button went down in the frame being handed out, in the
    // window's coordinates: the anchor of a drag that starts from it.
    void note_input(const InputFrame& frame) {
        if (frame.buttons[0] && !left_down_ && frame.pointer) {
            press_x_ = frame.pointer->x;
            press_y_ = frame.pointer->y;
        }
        left_down_ = frame.buttons[0];
    }

    void follow_drag() {
        if (!dragging_) return;
        if (!input_.button_held(0)) {
            dragging_ = false;
            return;
        }
        int wx = 0;
        int wy = 0;
        glfwGetWindowPos(window_, &wx, &wy);
        double sx = 0;
        double sy = 0;
        screen_pointer(window_, sx, sy);
        const int nx = drag_window_x_ + static_cast<int>(std::lround(sx - drag_screen_x_));
        const int ny = drag_window_y_ + static_cast<int>(std::lround(sy - drag_screen_y_));
        if (nx != wx || ny != wy) glfwSetWindowPos(window_, nx, ny);
    }

private:
    GLFWwindow* window_;
    WindowFrame& frame_;
    InputQueue& input_;
    const WindowScale& scale_;
    std::vector<std::string> dropped_;
    bool closed_ = false;
    bool close_requested_ = false;
    bool stop_signalled_ = false;
    bool unsaved_ = false;
    bool dragging_ = false;
    bool left_down_ = false;
    double press_x_ = 0;
    double press_y_ = 0;
    int drag_window_x_ = 0;
    int drag_window_y_ = 0;
    double drag_screen_x_ = 0;
    double drag_screen_y_ = 0;
};

// What the window's callbacks reach through the GLFW user pointer.
struct WindowState {
    GlfwViewport* viewport = nullptr;
    WindowScale* scale = nullptr;
    WindowFrame* frame = nullptr;
    InputQueue input;  // keys, characters, pointer buttons, wheel and moves, in order
    HeldLayoutKeys layout_keys;  // what each held key was pressed as
    FramePacer pacer;
    double last_input = 0;  // the time of the last event
    bool after_repeat = false;  // the last event was a key's system repeat (its character comes next)
    bool dropping_input = false;  // taking what waited for the window while a native dialog was up
    bool in_frame = false;        // a frame is being made (a native dialog may be up inside it)
    KeptPicture picture;          // the last frame drawn, shown again while a native dialog is up
    int picture_w = 0;            // the framebuffer it was drawn into
    int picture_h = 0;
    std::function<void()> draw_frame;  // makes and shows one frame now, from a callback
    bool in_callback = false;          // drawing from a callback: no events may be handled inside
};

WindowState* state_of(GLFWwindow* window) { return static_cast<WindowState*>(glfwGetWindowUserPointer(window)); }

void woken(WindowState& s) {
    s.pacer.input();
    s.last_input = glfwGetTime();
    s.after_repeat = false;
}

// A system repeat, and the character it types: the pacer wakes the window
// only if it changes what is shown.
void repeated(WindowState& s) {
    s.pacer.repeat();
    s.last_input = glfwGetTime();
    s.after_repeat = true;
}

void woken(GLFWwindow* window) {
    if (WindowState* s = state_of(window)) woken(*s);
}

// The system's close request is the app's to answer, as its Exit command: the
// window stays open until the app closes it through the viewport.
void on_close_request(GLFWwindow* window) {
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    if (WindowState* s = state_of(window)) s->viewport->queue_close_request();
    woken(window);
}

// Key and button input that reaches the window while a native dialog is up
// (the dialog's own loop hands it over on Windows), or that waited for the
// window meanwhile, is dropped, not acted on later.
bool input_dropped(const WindowState& s) { return s.dropping_input || native_dialog_up(); }

void on_drop(GLFWwindow* window, int count, const char** paths) {
    if (WindowState* s = state_of(window); s != nullptr && !input_dropped(*s)) s->viewport->queue_drop(count, paths);
    woken(window);
}

KeyModifiers modifiers_of(int mods) {
    return KeyModifiers{(mods & GLFW_MOD_CONTROL) != 0, (mods & GLFW_MOD_SHIFT) != 0, (mods & GLFW_MOD_ALT) != 0,
                        (mods & GLFW_MOD_SUPER) != 0};
}

// What the keyboard layout puts on the key (empty for none).
std::string_view layout_name(int key, int scancode) {
    const char* name = key == GLFW_KEY_UNKNOWN ? nullptr : glfwGetKeyName(key, scancode);
    return name != nullptr ? name : "";
}

// Input goes to the queue, not straight into the toolkit's state, so that a
// tap shorter than a frame is not lost and a click does not overtake keys
// typed before it. A key is the one its layout labels (a shortcut's letter
// is the letter on the key), asked at each press since the layout can change.
// A system repeat is a press again.
void on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    WindowState* s = state_of(window);
    if (s == nullptr || input_dropped(*s)) return;
    if (action == GLFW_PRESS) {
        s->input.press(s->layout_keys.down(key, layout_name(key, scancode)), modifiers_of(mods));
    } else if (action == GLFW_REPEAT) {
        s->input.repeat(s->layout_keys.down(key, layout_name(key, scancode)), modifiers_of(mods));
        repeated(*s);
        return;
    } else if (action == GLFW_RELEASE) {
        s->input.release(s->layout_keys.up(key, layout_name(key, scancode)));
    }
    woken(*s);
}

void on_char(GLFWwindow* window, unsigned int c) {
    if (WindowState* s = state_of(window); s != nullptr && !input_dropped(*s)) {
        s->input.character(static_cast<char32_t>(c));
        if (s->after_repeat) {
            repeated(*s);
        } else {
            woken(*s);
        }
    }
}

// A left press on the window's edge resizes it: the program sees neither
// the press nor its release.
void on_mouse_button(GLFWwindow* window, int button, int action, int) {
    WindowState* s = state_of(window);
    if (s == nullptr || input_dropped(*s)) return;
    const bool down = action == GLFW_PRESS;
    bool taken = false;
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        double x = 0;
        double y = 0;
        glfwGetCursorPos(window, &x, &y);
        taken = down ? s->frame->take_press(x, y) : s->frame->take_release();
    }
    if (!taken) s->input.button(button, down);
    woken(*s);
}

void on_scroll(GLFWwindow* window, double x, double y) {
    if (WindowState* s = state_of(window); s != nullptr && !input_dropped(*s)) {
        s->input.wheel(static_cast<float>(x), static_cast<float>(y));
        woken(*s);
    }
}

void on_cursor_pos(GLFWwindow* window, double x, double y) {
    if (WindowState* s = state_of(window)) {
        if (!s->frame->take_move(x, y)) s->input.pointer_moved(static_cast<float>(x), static_cast<float>(y));
        woken(*s);
    }
}

// A pointer that comes in without moving (the window opened or uncovered
// under it) is where the window system says.
void on_cursor_enter(GLFWwindow* window, int entered) {
    WindowState* s = state_of(window);
    if (s == nullptr) return;
    if (entered) {
        double x = 0;
        double y = 0;
        glfwGetCursorPos(window, &x, &y);
        on_cursor_pos(window, x, y);
        return;
    }
    s->input.pointer_left();
    s->frame->take_move(-1, -1);  // no edge under the pointer
    woken(*s);
}

void on_focus(GLFWwindow* window, int focused) {
    ImGui_ImplGlfw_WindowFocusCallback(window, focused);
    woken(window);
}

// The last picture again, while a native dialog holds the frame up.
void show_kept_picture(GLFWwindow* window, const WindowState& s) {
    int fb_w = 0;
    int fb_h = 0;
    glfwGetFramebufferSize(window, &fb_w, &fb_h);
    s.picture.draw(fb_w, fb_h);
    glfwSwapBuffers(window);
}

// While the window is resized under the pointer and the loop cannot draw
// (the system's size loop) or lags a frame behind (the runner resizing it
// under a window manager), the new size is drawn from here, so that the
// layout follows the edge. While a native dialog is up the last picture is
// shown again.
void on_size(GLFWwindow* window, int, int) {
    WindowState* s = state_of(window);
    if (s == nullptr) return;
    woken(*s);
    if (native_dialog_up()) {
        show_kept_picture(window, *s);
        return;
    }
    int fb_w = 0;
    int fb_h = 0;
    glfwGetFramebufferSize(window, &fb_w, &fb_h);
    const bool new_size = fb_w != s->picture_w || fb_h != s->picture_h;
    if (!s->in_frame && new_size && s->frame->live_resize() && s->draw_frame) s->draw_frame();
}

// The window was uncovered: the loop draws it, unless a native dialog holds
// the frame up (the last picture is shown again) or a loop of the system's
// keeps the runner's loop from drawing.
void on_refresh(GLFWwindow* window) {
    WindowState* s = state_of(window);
    if (s == nullptr) return;
    woken(*s);
    if (native_dialog_up()) {
        show_kept_picture(window, *s);
    } else if (!s->in_frame && s->frame->in_system_loop() && s->draw_frame) {
        s->draw_frame();
    }
}

void on_move(GLFWwindow* window, int, int) { woken(window); }
void on_flag(GLFWwindow* window, int) { woken(window); }

// The window moved to a monitor of another scale (or the system's changed).
void on_content_scale(GLFWwindow* window, float x, float) {
    if (WindowState* s = state_of(window); s != nullptr && s->scale != nullptr) s->scale->changed(x);
    woken(window);
}

void install_callbacks(GLFWwindow* window, bool accept_drops) {
    glfwSetKeyCallback(window, on_key);
    glfwSetCharCallback(window, on_char);
    glfwSetMouseButtonCallback(window, on_mouse_button);
    glfwSetScrollCallback(window, on_scroll);
    glfwSetWindowFocusCallback(window, on_focus);
    glfwSetCursorEnterCallback(window, on_cursor_enter);
    glfwSetCursorPosCallback(window, on_cursor_pos);
    glfwSetWindowSizeCallback(window, on_size);
    glfwSetFramebufferSizeCallback(window, on_size);
    glfwSetWindowPosCallback(window, on_move);
    glfwSetWindowRefreshCallback(window, on_refresh);
    glfwSetWindowIconifyCallback(window, on_flag);
    glfwSetWindowMaximizeCallback(window, on_flag);
    glfwSetWindowContentScaleCallback(window, on_content_scale);
    glfwSetWindowCloseCallback(window, on_close_request);
    if (accept_drops) glfwSetDropCallback(window, on_drop);
}

// Input queued before a dialog (of the program's or the system's) is
// dropped, the keys held before it go up, and the pointer is where the
// system has it now (it moved on the dialog, unseen by the window).
void forget_dialog_input(GLFWwindow* window, WindowState& s) {
    s.input.discard();
    double x = 0;
    double y = 0;
    int w = 0;
    int h = 0;
    glfwGetCursorPos(window, &x, &y);
    glfwGetWindowSize(window, &w, &h);
    if (x >= 0 && y >= 0 && x < w && y < h) {
        s.input.pointer_moved(static_cast<float>(x), static_cast<float>(y));
        s.frame->take_move(x, y);
    } else {
        s.input.pointer_left();
        s.frame->take_move(-1, -1);
    }
    woken(s);
}

// After a native dialog: what the window system still holds for the window
// from that time is taken and dropped, and so are the keys queued before it
// (a second Ctrl+W typed with the one that came before the dialog).
void drop_dialog_input(GLFWwindow* window, WindowState& s) {
    s.dropping_input = true;
    glfwPollEvents();
    s.dropping_input = false;
    forget_dialog_input(window, s);
}

// While a native dialog that is a program of its own is up, the window
// answers the window system this often (its pings, its exposes:
// src/platform/native_dialog.h) and drops its input.
constexpr double DIALOG_WAIT_SECONDS = 0.03;

// What the system hands the frame instead of the window reaches the queue as
// the window's own input.
FrameInput frame_input(GLFWwindow* window, WindowState& s) {
    FrameInput in;
    in.pointer_moved = [&s](double x, double y) {
        s.input.pointer_moved(static_cast<float>(x), static_cast<float>(y));
        woken(s);
    };
    in.pointer_left = [&s] {
        s.input.pointer_left();
        woken(s);
    };
    in.left_button = [&s](bool down) {
        if (input_dropped(s)) return;
        s.input.button(0, down);
        woken(s);
    };
    in.system_loop_ended = [window, &s] { forget_dialog_input(window, s); };
    return in;
}

// The text caret blinks for this long after the last event and then stays
// on, as desktop toolkits do, so that a window left with a field in edit mode
// rests too.
constexpr double CARET_BLINK_SECONDS = 10.0;

// When the caret of the text field being edited next shows or hides, or
// `blink_end`, whichever comes first; none without blinking.
std::optional<double> caret_change_at(double frame_time, double blink_end) {
    const std::optional<double> next = toolkit::seconds_to_caret_change();
    if (!next) return std::nullopt;
    return std::min(frame_time + *next + 0.001, blink_end);
}

// A digest of what the frame drew, to tell whether the picture still changes.
std::uint64_t picture_digest(const ImDrawData& d) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::string_view bytes) { h = (h ^ std::hash<std::string_view>{}(bytes)) * 1099511628211ull; };
    auto raw = [](const void* p, std::size_t n) { return std::string_view(static_cast<const char*>(p), n); };
    // Field by field: padding bytes of a struct would make equal pictures differ.
    auto value = [&](const auto& v) { mix(raw(&v, sizeof v)); };
    value(d.DisplaySize.x);
    value(d.DisplaySize.y);
    for (int k = 0; k < d.CmdListsCount; ++k) {
        const ImDrawList& list = *d.CmdLists[k];
        mix(raw(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.size_in_bytes())));
        mix(raw(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.size_in_bytes())));
        for (const ImDrawCmd& c : list.CmdBuffer) {
            for (const float f : {c.ClipRect.x, c.ClipRect.y, c.ClipRect.z, c.ClipRect.w}) value(f);
            value(c.TextureId);
            for (const unsigned int n : {c.VtxOffset, c.IdxOffset, c.ElemCount}) value(n);
        }
    }
    return h;
}

// The first window: its size in points at the window's scale, shrunk into
// the work area of its monitor and inside it (unless the options say not).
// Placed in any case, so that on Windows the system's border lies outside it.
void place_first_window(GLFWwindow* window, WindowFrame& frame, const WindowScale& scale, const WindowOptions& o) {
    WindowRect want;
    glfwGetWindowPos(window, &want.x, &want.y);
    want.w = points_to_pixels(o.width, scale.scale());
    want.h = points_to_pixels(o.height, scale.scale());
    if (o.fit_work_area) want = fit_in_work_area(want, {scale.min_width(), scale.min_height()}, work_area_of(window));
    frame.place(want);
}

// The next frame of queued input into the toolkit, over what the backend's
// NewFrame read of the pointer.
void feed_input(WindowState& state, ImGuiIO& io, bool take_input) {
    const InputFrame input = take_input ? state.input.next_frame() : state.input.current();
    feed_input_frame(input, io);
    state.viewport->note_input(input);
}

// What the window holds while it runs, made by open_window in this order and
// ended by close_window; the parts that are left go in the reverse order
// after that. It stays where it is made: the window's callbacks reach its
// state through the GLFW user pointer.
struct RunningWindow {
    GLFWwindow* window = nullptr;
    std::optional<WindowScale> scale;
    WindowState state;
    std::optional<WindowFrame> frame;
    std::optional<GlfwViewport> viewport;
    std::optional<StopSignals> stop_signals;
    ImGuiContext* imgui = nullptr;
    FrameFunction app;

    RunningWindow() = default;
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;
};

// The window of `options`, hidden, with an OpenGL 3.3 core context; null when
// the system gives none.
GLFWwindow* create_window(const WindowOptions& options) {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, options.decorated ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);  // shown once it has its size and place
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_name.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_name.c_str());
    const ImVec2 size = prepare_window_size(options.width, options.height, options.content_scale);
    return glfwCreateWindow(static_cast<int>(size.x), static_cast<int>(size.y), options.title.c_str(), nullptr,
                            nullptr);
}

// The frame and the viewport of `w`'s window, placed at its first size and
// reached by its callbacks; the window system's answers and the stop signals,
// which from here on are close requests (also one that comes while the app is
// made and the startup files open).
void frame_window(RunningWindow& w, const WindowOptions& options) {
    GLFWwindow* window = w.window;
    WindowScale& scale = *w.scale;
    WindowFrame& frame = w.frame.emplace(window, scale.min_width(), scale.min_height());
    frame.set_scale(scale.scale());
    place_first_window(window, frame, scale, options);
    GlfwViewport& viewport = w.viewport.emplace(window, frame, w.state.input, scale);
    w.state.viewport = &viewport;
    w.state.scale = &scale;
    w.state.frame = &frame;
    glfwSetWindowUserPointer(window, &w.state);
    frame.set_input(frame_input(window, w.state));
    guard_window_system(window, SessionAnswers{[&viewport] { return viewport.unsaved_work(); },
                                               [window] {
                                                   on_close_request(window);
                                                   glfwPostEmptyEvent();  // the wait ends to draw the prompt
                                               }});
    w.stop_signals.emplace([] { glfwPostEmptyEvent(); });
}

// The toolkit's context for the window, with its GLFW and OpenGL 3 backends;
// the window's callbacks are the runner's.
ImGuiContext* start_toolkit(GLFWwindow* window, bool accept_drops) {
    IMGUI_CHECKVERSION();
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the runner keeps no state of the program's
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the window frame shows the shapes
    // The backend's callbacks are ours to call: keys and characters go through the queue.
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    install_callbacks(window, accept_drops);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    return ctx;
}

// Starts the window system and opens the window of `options` into `w`: its
// OpenGL context, scale, frame and viewport, the toolkit, the window shown,
// and last the app from `creator`. Fails with a description when the window
// system or the window with its context cannot be had; nothing stays open then.
Status open_window(RunningWindow& w, const WindowOptions& options, const AppCreator& creator) {
    g_last_glfw_error.clear();
    glfwSetErrorCallback(on_glfw_error);
    if (!glfwInit()) return fail(describe("cannot start the window system"));
    w.window = create_window(options);
    if (w.window == nullptr) {
        Status failure = fail(describe("cannot create the window with an OpenGL 3.3 context"));
        glfwTerminate();
        return failure;
    }
    w.scale.emplace(w.window, options.content_scale, options.min_width, options.min_height);
    glfwMakeContextCurrent(w.window);
    glfwSwapInterval(1);
    frame_window(w, options);
    w.imgui = start_toolkit(w.window, options.accept_drops);
    glfwShowWindow(w.window);
    w.app = creator(CreationContext{w.imgui, &*w.viewport});
    return {};
}

// The frames of an open window, until the app closes it through the viewport
// or the observer declines a frame.
class FrameLoop {
public:
    FrameLoop(RunningWindow& w, const FrameObserver& observer) : w_(w), observer_(observer), io_(ImGui::GetIO()) {}

    // Waits as the pacer says, hands a stop signal to the app, draws the
    // frames that are due and drops the input of the time a native dialog was
    // up. Meanwhile the window's size and refresh callbacks may draw frames
    // too, and a native dialog's wait answers the window system.
    void run() {
        WindowState& state = w_.state;
        state.draw_frame = [this] {
            w_.state.in_callback = true;
            draw(false);
            w_.state.in_callback = false;
        };
        set_native_dialog_wait([&state, window = w_.window](long process) {
            keep_dialog_above(window, process);
            if (state.in_callback) {
                std::this_thread::sleep_for(std::chrono::duration<double>(DIALOG_WAIT_SECONDS));
            } else {
                glfwWaitEventsTimeout(DIALOG_WAIT_SECONDS);
            }
        });
        while (running_ && !w_.viewport->closed()) {
            wait_for_events(state.pacer.wait(pending(), glfwGetTime()));
            if (w_.stop_signals->take()) {
                w_.viewport->queue_stop_signal();
                woken(state);
            }
            if (!state.pacer.frame_due(pending(), glfwGetTime())) continue;
            draw(true);
            if (take_native_dialog_shown()) drop_dialog_input(w_.window, state);
        }
        set_native_dialog_wait({});
        state.draw_frame = {};
    }

private:
    static void wait_for_events(const Wait& wait) {
        switch (wait.kind) {
            case Wait::Kind::Poll: glfwPollEvents(); break;
            case Wait::Kind::Timeout: glfwWaitEventsTimeout(wait.seconds); break;
            case Wait::Kind::UntilEvent: glfwWaitEvents(); break;
        }
    }

    // What keeps the window awake now.
    PendingWork pending() const {
        PendingWork p;
        p.input_queued = w_.state.input.pending();
        p.held = w_.state.input.any_held() || w_.state.input.any_button_held();
        p.following = w_.viewport->dragging() || w_.frame->resizing();
        const ChildState children = uncollected_children();
        p.children_running = children == ChildState::Running;
        p.child_ended = children == ChildState::Ended;
        p.every_frame = static_cast<bool>(observer_);  // a picture tool counts frames
        p.caret_change_at = caret_at_;
        return p;
    }

    // One frame, made and shown: from the loop, or from the window's size
    // and refresh callbacks while the loop cannot draw.
    // A frame drawn from a callback takes no new input (it could ask for
    // a dialog, whose wait may not run inside a callback): the queue waits
    // for the loop.
    void draw(bool take_input) {
        if (!running_) return;
        const double now = glfwGetTime();
        w_.state.in_frame = true;
        make_frame(now, take_input);
        // A frame that came of a key's repeats alone and shows what the
        // window shows already is not drawn again; one drawn from a
        // callback always is (the window's size changed under it).
        const bool show = w_.state.pacer.drawn(now, picture_digest(*ImGui::GetDrawData())) || observer_ || !take_input;
        if (show) show_frame();
        w_.state.in_frame = false;
    }

    // The app's frame, from NewFrame to Render, with the next frame of input
    // (or only what is held, without `take_input`).
    void make_frame(double now, bool take_input) {
        WindowState& state = w_.state;
        WindowScale& scale = *w_.scale;
        WindowFrame& frame = *w_.frame;
        w_.viewport->follow_drag();
        frame.follow();
        io_.ConfigInputTextCursorBlink = now < state.last_input + CARET_BLINK_SECONDS;
        if (scale.prepare_frame(io_)) state.picture.forget();  // its font texture is gone
        frame.set_minimum(scale.min_width(), scale.min_height());
        frame.set_scale(scale.scale());
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        feed_input(state, io_, take_input);
        scale.apply_to_frame(io_);
        ImGui::NewFrame();
        if (w_.app) w_.app();
        ImGui::Render();
        scale.finish_frame(*ImGui::GetDrawData(), io_);
        frame.show_shape(ImGui::GetMouseCursor());
        caret_at_ = caret_change_at(now, state.last_input + CARET_BLINK_SECONDS);
    }

    // The rendered frame drawn into the window and shown, kept for showing
    // again, and handed to the observer first.
    void show_frame() {
        WindowState& state = w_.state;
        int fb_w = 0;
        int fb_h = 0;
        glfwGetFramebufferSize(w_.window, &fb_w, &fb_h);
        glViewport(0, 0, fb_w, fb_h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        state.picture.keep(*ImGui::GetDrawData());
        state.picture_w = fb_w;
        state.picture_h = fb_h;
        if (observer_ && !observer_(fb_w, fb_h)) running_ = false;
        glfwSwapBuffers(w_.window);
    }

    RunningWindow& w_;
    const FrameObserver& observer_;
    ImGuiIO& io_;  // the window's toolkit context's
    std::optional<double> caret_at_;  // when the text caret next shows or hides
    bool running_ = true;             // false once the observer declined a frame
};

// Ends what open_window made: the app first (before the context it draws
// into), then the stop signals, the toolkit, the window system's answers, the
// viewport and the frame, the window and the window system.
void close_window(RunningWindow& w) {
    w.app = nullptr;
    w.stop_signals.reset();  // nothing posts to the window system from here on
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(w.imgui);
    release_window_system(w.window);
    glfwSetWindowUserPointer(w.window, nullptr);
    // The frame's pointer shapes are freed while their display is open: after
    // glfwTerminate, Xlib would write into the display it has freed.
    w.viewport.reset();
    w.frame.reset();
    glfwDestroyWindow(w.window);
    glfwTerminate();
}

}  // namespace

Status run_window(const WindowOptions& options, const AppCreator& creator, const FrameObserver& observer) {
    RunningWindow w;
    if (Status opened = open_window(w, options, creator); !opened) return opened;
    FrameLoop(w, observer).run();
    close_window(w);
    return {};
}

}  // namespace rv
