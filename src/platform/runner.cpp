#include "src/platform/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
#include "src/platform/key_feed.h"
#include "src/platform/key_layout.h"
#include "src/platform/key_queue.h"
#include "src/platform/native_dialog.h"
#include "src/platform/spawn.h"
#include "src/platform/stop_signals.h"
#include "src/platform/window_system.h"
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

class GlfwViewport : public Viewport {
public:
    GlfwViewport(GLFWwindow* w, WindowFrame& frame, KeyEventQueue& input) : window_(w), frame_(frame), input_(input) {}

    // The loop ends after this frame. GLFW's own close flag is not used: it is
    // the system's request, which only the app answers.
    void close() override { closed_ = true; }
    bool closed() const { return closed_; }

    // The window follows the pointer from here until the left button is
    // released, anchored where the button went down: the press stays under
    // the pointer however far it moved before the drag was asked for.
    void start_drag() override {
        if (glfwGetWindowAttrib(window_, GLFW_MAXIMIZED)) return;
        if (frame_.system_move(press_x_, press_y_)) {
            input_.button(0, false);  // the system's move loop took the release
            return;
        }
        dragging_ = true;
        glfwGetWindowPos(window_, &drag_window_x_, &drag_window_y_);
        drag_screen_x_ = drag_window_x_ + press_x_;
        drag_screen_y_ = drag_window_y_ + press_y_;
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
    void note_input(const KeyFrame& frame) {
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
        double cx = 0;
        double cy = 0;
        glfwGetCursorPos(window_, &cx, &cy);
        const double sx = wx + cx;
        const double sy = wy + cy;
        const int nx = drag_window_x_ + static_cast<int>(std::lround(sx - drag_screen_x_));
        const int ny = drag_window_y_ + static_cast<int>(std::lround(sy - drag_screen_y_));
        if (nx != wx || ny != wy) glfwSetWindowPos(window_, nx, ny);
    }

private:
    GLFWwindow* window_;
    WindowFrame& frame_;
    KeyEventQueue& input_;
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
    KeyEventQueue keys;  // keys, characters, pointer buttons, wheel and moves, in order
    HeldLayoutKeys layout_keys;  // what each held key was pressed as
    FramePacer pacer;
    double last_input = 0;  // the time of the last event
    bool after_repeat = false;  // the last event was a key's system repeat (its character comes next)
    bool dropping_input = false;  // taking what waited for the window while a native dialog was up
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
    if (WindowState* s = state_of(window)) s->viewport->queue_drop(count, paths);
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
        s->keys.press(s->layout_keys.down(key, layout_name(key, scancode)), modifiers_of(mods));
    } else if (action == GLFW_REPEAT) {
        s->keys.repeat(s->layout_keys.down(key, layout_name(key, scancode)), modifiers_of(mods));
        repeated(*s);
        return;
    } else if (action == GLFW_RELEASE) {
        s->keys.release(s->layout_keys.up(key, layout_name(key, scancode)));
    }
    woken(*s);
}

void on_char(GLFWwindow* window, unsigned int c) {
    if (WindowState* s = state_of(window); s != nullptr && !input_dropped(*s)) {
        s->keys.character(static_cast<char32_t>(c));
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
    if (!taken) s->keys.button(button, down);
    woken(*s);
}

void on_scroll(GLFWwindow* window, double x, double y) {
    if (WindowState* s = state_of(window); s != nullptr && !input_dropped(*s)) {
        s->keys.wheel(static_cast<float>(x), static_cast<float>(y));
        woken(*s);
    }
}

void on_cursor_pos(GLFWwindow* window, double x, double y) {
    if (WindowState* s = state_of(window)) {
        if (!s->frame->take_move(x, y)) s->keys.pointer_moved(static_cast<float>(x), static_cast<float>(y));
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
    s->keys.pointer_left();
    s->frame->take_move(-1, -1);  // no edge under the pointer
    woken(*s);
}

void on_focus(GLFWwindow* window, int focused) {
    ImGui_ImplGlfw_WindowFocusCallback(window, focused);
    woken(window);
}

void on_size(GLFWwindow* window, int, int) { woken(window); }
void on_refresh(GLFWwindow* window) { woken(window); }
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
    glfwSetWindowPosCallback(window, on_size);
    glfwSetWindowRefreshCallback(window, on_refresh);
    glfwSetWindowIconifyCallback(window, on_flag);
    glfwSetWindowMaximizeCallback(window, on_flag);
    glfwSetWindowContentScaleCallback(window, on_content_scale);
    glfwSetWindowCloseCallback(window, on_close_request);
    if (accept_drops) glfwSetDropCallback(window, on_drop);
}

// After a native dialog: what the window system still holds for the window
// from that time is taken and dropped, and so are the keys queued before it
// (a second Ctrl+W typed with the one that came before the dialog).
void drop_dialog_input(WindowState& s) {
    s.dropping_input = true;
    glfwPollEvents();
    s.dropping_input = false;
    s.keys.discard();
    woken(s);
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

// The next frame of queued input into the toolkit, over what the backend's
// NewFrame read of the pointer.
void feed_input(WindowState& state, ImGuiIO& io) {
    const KeyFrame input = state.keys.next_frame();
    feed_key_frame(input, io);
    state.viewport->note_input(input);
}

}  // namespace

Status run_window(const WindowOptions& options, const AppCreator& creator, const FrameObserver& observer) {
    g_last_glfw_error.clear();
    glfwSetErrorCallback(on_glfw_error);
    if (!glfwInit()) return fail(describe("cannot start the window system"));

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, options.decorated ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_name.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_name.c_str());
    const ImVec2 size = prepare_window_size(options.width, options.height, options.content_scale);
    GLFWwindow* window = glfwCreateWindow(static_cast<int>(size.x), static_cast<int>(size.y), options.title.c_str(),
                                          nullptr, nullptr);
    if (window == nullptr) {
        Status failure = fail(describe("cannot create the window with an OpenGL 3.3 context"));
        glfwTerminate();
        return failure;
    }
    WindowScale scale(window, options.content_scale, options.min_width, options.min_height);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    WindowState state;
    // The edges resize down to the minimum size in pixels at the scale the window opened with.
    WindowFrame window_frame(window, points_to_pixels(options.min_width, scale.scale()),
                             points_to_pixels(options.min_height, scale.scale()));
    GlfwViewport viewport(window, window_frame, state.keys);
    state.viewport = &viewport;
    state.scale = &scale;
    state.frame = &window_frame;
    glfwSetWindowUserPointer(window, &state);
    guard_window_system(window, SessionAnswers{[&viewport] { return viewport.unsaved_work(); },
                                               [window] {
                                                   on_close_request(window);
                                                   glfwPostEmptyEvent();  // the wait ends to draw the prompt
                                               }});
    // From here on a stop signal is a close request, also one that comes
    // while the app is made and the startup files open.
    std::optional<StopSignals> stop_signals;
    stop_signals.emplace([] { glfwPostEmptyEvent(); });

    IMGUI_CHECKVERSION();
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the runner keeps no state of the program's
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the window frame shows the shapes
    // The backend's callbacks are ours to call: keys and characters go through the queue.
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    install_callbacks(window, options.accept_drops);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    {
        FrameFunction frame = creator(CreationContext{ctx, &viewport});
        std::optional<double> caret_at;
        auto pending = [&] {
            PendingWork p;
            p.input_queued = state.keys.pending();
            p.held = state.keys.any_held() || state.keys.any_button_held();
            p.following = viewport.dragging() || window_frame.resizing();
            const ChildState children = uncollected_children();
            p.children_running = children == ChildState::Running;
            p.child_ended = children == ChildState::Ended;
            p.every_frame = static_cast<bool>(observer);  // a picture tool counts frames
            p.caret_change_at = caret_at;
            return p;
        };
        bool running = true;
        while (running && !viewport.closed()) {
            const Wait wait = state.pacer.wait(pending(), glfwGetTime());
            switch (wait.kind) {
                case Wait::Kind::Poll: glfwPollEvents(); break;
                case Wait::Kind::Timeout: glfwWaitEventsTimeout(wait.seconds); break;
                case Wait::Kind::UntilEvent: glfwWaitEvents(); break;
            }
            if (stop_signals->take()) {
                viewport.queue_stop_signal();
                woken(state);
            }
            const double now = glfwGetTime();
            if (!state.pacer.frame_due(pending(), now)) continue;
            viewport.follow_drag();
            window_frame.follow();
            io.ConfigInputTextCursorBlink = now < state.last_input + CARET_BLINK_SECONDS;
            scale.prepare_frame(io);
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            feed_input(state, io);
            scale.apply_to_frame(io);
            ImGui::NewFrame();
            if (frame) frame();
            ImGui::Render();
            scale.finish_frame(*ImGui::GetDrawData(), io);
            window_frame.show_shape(ImGui::GetMouseCursor());
            caret_at = caret_change_at(now, state.last_input + CARET_BLINK_SECONDS);
            // A frame that shows what the window shows already is not drawn again.
            if (state.pacer.drawn(now, picture_digest(*ImGui::GetDrawData())) || observer) {
                int fb_w = 0;
                int fb_h = 0;
                glfwGetFramebufferSize(window, &fb_w, &fb_h);
                glViewport(0, 0, fb_w, fb_h);
                glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
                if (observer && !observer(fb_w, fb_h)) running = false;
                glfwSwapBuffers(window);
            }
            if (take_native_dialog_shown()) drop_dialog_input(state);
        }
        // The app goes before the context it draws into.
    }
    stop_signals.reset();  // nothing posts to the window system from here on

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(ctx);
    release_window_system(window);
    glfwSetWindowUserPointer(window, nullptr);
    glfwDestroyWindow(window);
    glfwTerminate();
    return {};
}

}  // namespace rv
