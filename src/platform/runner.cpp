#include "src/platform/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "src/platform/display_scale.h"
#include "src/platform/frame_pacing.h"
#include "src/platform/key_feed.h"
#include "src/platform/key_queue.h"
#include "src/platform/spawn.h"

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
    explicit GlfwViewport(GLFWwindow* w) : window_(w) {}

    void close() override { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

    // GLFW 3.3 has no native window move; the window follows the pointer
    // from here until the left button is released (see follow_drag).
    void start_drag() override {
        if (glfwGetWindowAttrib(window_, GLFW_MAXIMIZED)) return;
        dragging_ = true;
        glfwGetWindowPos(window_, &drag_window_x_, &drag_window_y_);
        double cx = 0;
        double cy = 0;
        glfwGetCursorPos(window_, &cx, &cy);
        drag_screen_x_ = drag_window_x_ + cx;
        drag_screen_y_ = drag_window_y_ + cy;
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

    void queue_drop(int count, const char** paths) {
        for (int i = 0; i < count; ++i) dropped_.emplace_back(paths[i]);
    }

    void follow_drag() {
        if (!dragging_) return;
        if (glfwGetMouseButton(window_, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) {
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
        const int nx = drag_window_x_ + static_cast<int>(sx - drag_screen_x_);
        const int ny = drag_window_y_ + static_cast<int>(sy - drag_screen_y_);
        if (nx != wx || ny != wy) glfwSetWindowPos(window_, nx, ny);
    }

private:
    GLFWwindow* window_;
    std::vector<std::string> dropped_;
    bool dragging_ = false;
    int drag_window_x_ = 0;
    int drag_window_y_ = 0;
    double drag_screen_x_ = 0;
    double drag_screen_y_ = 0;
};

// What the window's callbacks reach through the GLFW user pointer.
struct WindowState {
    GlfwViewport* viewport = nullptr;
    WindowScale* scale = nullptr;
    KeyEventQueue keys;
    FramePacer pacer;
    double last_input = 0;  // the time of the last event
};

WindowState* state_of(GLFWwindow* window) { return static_cast<WindowState*>(glfwGetWindowUserPointer(window)); }

void woken(WindowState& s) {
    s.pacer.input();
    s.last_input = glfwGetTime();
}

void woken(GLFWwindow* window) {
    if (WindowState* s = state_of(window)) woken(*s);
}

void on_drop(GLFWwindow* window, int count, const char** paths) {
    if (WindowState* s = state_of(window)) s->viewport->queue_drop(count, paths);
    woken(window);
}

// Keys go to the queue, not straight into the toolkit's key state, so that a
// tap shorter than a frame is not lost; auto-repeats are the toolkit's own.
void on_key(GLFWwindow* window, int key, int, int action, int mods) {
    WindowState* s = state_of(window);
    if (s == nullptr) return;
    if (action == GLFW_PRESS) {
        s->keys.press(key, KeyModifiers{(mods & GLFW_MOD_CONTROL) != 0, (mods & GLFW_MOD_SHIFT) != 0,
                                        (mods & GLFW_MOD_ALT) != 0, (mods & GLFW_MOD_SUPER) != 0});
    } else if (action == GLFW_RELEASE) {
        s->keys.release(key);
    }
    woken(*s);
}

// Characters travel in the same queue, so they keep their place among the keys.
void on_char(GLFWwindow* window, unsigned int c) {
    if (WindowState* s = state_of(window)) {
        s->keys.character(static_cast<char32_t>(c));
        woken(*s);
    }
}

void on_mouse_button(GLFWwindow* window, int button, int action, int mods) {
    ImGui_ImplGlfw_MouseButtonCallback(window, button, action, mods);
    woken(window);
}

void on_scroll(GLFWwindow* window, double x, double y) {
    ImGui_ImplGlfw_ScrollCallback(window, x, y);
    woken(window);
}

void on_focus(GLFWwindow* window, int focused) {
    ImGui_ImplGlfw_WindowFocusCallback(window, focused);
    woken(window);
}

void on_cursor_enter(GLFWwindow* window, int entered) {
    ImGui_ImplGlfw_CursorEnterCallback(window, entered);
    woken(window);
}

// The pointer position is read at each frame; its moves only have to wake the loop.
void on_cursor_pos(GLFWwindow* window, double, double) { woken(window); }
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
    if (accept_drops) glfwSetDropCallback(window, on_drop);
}

bool pointer_button_held(GLFWwindow* window) {
    for (int b = 0; b <= GLFW_MOUSE_BUTTON_LAST; ++b) {
        if (glfwGetMouseButton(window, b) == GLFW_PRESS) return true;
    }
    return false;
}

// The text caret blinks for this long after the last event and then stays
// on, as desktop toolkits do, so that a window left with a field in edit mode
// rests too.
constexpr double CARET_BLINK_SECONDS = 10.0;

// When the caret of the text field being edited next shows or hides, as ImGui
// 1.86 blinks it (on while its timer is at most 0, then for 0.8 s of every
// 1.2 s), or `blink_end`, whichever comes first; none without blinking.
std::optional<double> caret_change_at(double frame_time, double blink_end) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (!g.IO.ConfigInputTextCursorBlink || g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId) return std::nullopt;
    const double t = g.InputTextState.CursorAnim;
    double next = 0;
    if (t < 0) {
        next = -t + 0.8;
    } else {
        const double phase = std::fmod(t, 1.2);
        next = phase <= 0.8 ? 0.8 - phase : 1.2 - phase;
    }
    return std::min(frame_time + next + 0.001, blink_end);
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

    GlfwViewport viewport(window);
    WindowState state;
    state.viewport = &viewport;
    state.scale = &scale;
    glfwSetWindowUserPointer(window, &state);

    IMGUI_CHECKVERSION();
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the runner keeps no state of the program's
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // The backend's callbacks are ours to call: keys and characters go through the queue.
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    install_callbacks(window, options.accept_drops);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    {
        FrameFunction frame = creator(CreationContext{ctx, &viewport});
        std::optional<double> caret_at;
        auto pending = [&] {
            PendingWork p;
            p.keys_queued = state.keys.pending();
            p.held = state.keys.any_held() || pointer_button_held(window) || viewport.dragging();
            const ChildState children = uncollected_children();
            p.children_running = children == ChildState::Running;
            p.child_ended = children == ChildState::Ended;
            p.every_frame = static_cast<bool>(observer);  // a picture tool counts frames
            p.caret_change_at = caret_at;
            return p;
        };
        bool running = true;
        while (running && !glfwWindowShouldClose(window)) {
            const Wait wait = state.pacer.wait(pending(), glfwGetTime());
            switch (wait.kind) {
                case Wait::Kind::Poll: glfwPollEvents(); break;
                case Wait::Kind::Timeout: glfwWaitEventsTimeout(wait.seconds); break;
                case Wait::Kind::UntilEvent: glfwWaitEvents(); break;
            }
            if (glfwWindowShouldClose(window)) break;  // an OS close request is carried out at once
            const double now = glfwGetTime();
            if (!state.pacer.frame_due(pending(), now)) continue;
            viewport.follow_drag();
            feed_key_frame(state.keys.next_frame(), io);
            io.ConfigInputTextCursorBlink = now < state.last_input + CARET_BLINK_SECONDS;
            scale.prepare_frame(io);
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            scale.apply_to_frame(io);
            ImGui::NewFrame();
            if (frame) frame();
            ImGui::Render();
            scale.finish_frame(*ImGui::GetDrawData(), io);
            caret_at = caret_change_at(now, state.last_input + CARET_BLINK_SECONDS);
            int fb_w = 0;
            int fb_h = 0;
            glfwGetFramebufferSize(window, &fb_w, &fb_h);
            glViewport(0, 0, fb_w, fb_h);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            state.pacer.drawn(now, picture_digest(*ImGui::GetDrawData()));
            if (observer && !observer(fb_w, fb_h)) running = false;
            glfwSwapBuffers(window);
        }
        // The app goes before the context it draws into.
    }

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(ctx);
    glfwSetWindowUserPointer(window, nullptr);
    glfwDestroyWindow(window);
    glfwTerminate();
    return {};
}

}  // namespace rv
