#include "src/platform/runner.h"

#include <string>
#include <utility>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "src/platform/key_queue.h"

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
    KeyEventQueue keys;
};

WindowState* state_of(GLFWwindow* window) { return static_cast<WindowState*>(glfwGetWindowUserPointer(window)); }

void on_drop(GLFWwindow* window, int count, const char** paths) {
    if (WindowState* s = state_of(window)) s->viewport->queue_drop(count, paths);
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
}

// Characters travel in the same queue, so they keep their place among the keys.
void on_char(GLFWwindow* window, unsigned int c) {
    if (WindowState* s = state_of(window)) s->keys.character(static_cast<char32_t>(c));
}

void on_mouse_button(GLFWwindow* window, int button, int action, int mods) {
    ImGui_ImplGlfw_MouseButtonCallback(window, button, action, mods);
}

void on_scroll(GLFWwindow* window, double x, double y) {
    ImGui_ImplGlfw_ScrollCallback(window, x, y);
}

void on_focus(GLFWwindow* window, int focused) {
    ImGui_ImplGlfw_WindowFocusCallback(window, focused);
}

void on_cursor_enter(GLFWwindow* window, int entered) {
    ImGui_ImplGlfw_CursorEnterCallback(window, entered);
}

void install_callbacks(GLFWwindow* window, bool accept_drops) {
    glfwSetKeyCallback(window, on_key);
    glfwSetCharCallback(window, on_char);
    glfwSetMouseButtonCallback(window, on_mouse_button);
    glfwSetScrollCallback(window, on_scroll);
    glfwSetWindowFocusCallback(window, on_focus);
    glfwSetCursorEnterCallback(window, on_cursor_enter);
    if (accept_drops) glfwSetDropCallback(window, on_drop);
}

// This frame's key events into the toolkit's key state (ImGui 1.86 reads
// KeysDown and the modifier flags).
void feed_keys(KeyEventQueue& keys, ImGuiIO& io) {
    const KeyFrame frame = keys.next_frame();
    constexpr int count = static_cast<int>(sizeof(io.KeysDown) / sizeof(io.KeysDown[0]));
    for (const KeyFrame::Change& c : frame.changes) {
        if (c.key < count) io.KeysDown[c.key] = c.down;
    }
    for (const char32_t c : frame.characters) io.AddInputCharacter(static_cast<unsigned int>(c));
    io.KeyCtrl = frame.modifiers.ctrl;
    io.KeyShift = frame.modifiers.shift;
    io.KeyAlt = frame.modifiers.alt;
    io.KeySuper = frame.modifiers.super;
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
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (window == nullptr) {
        Status failure = fail(describe("cannot create the window with an OpenGL 3.3 context"));
        glfwTerminate();
        return failure;
    }
    glfwSetWindowSizeLimits(window, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    GlfwViewport viewport(window);
    WindowState state;
    state.viewport = &viewport;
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
        bool running = true;
        while (running && !glfwWindowShouldClose(window)) {
            // Wake at once on input; otherwise redraw at about 60 frames a second.
            glfwWaitEventsTimeout(1.0 / 60.0);
            if (glfwWindowShouldClose(window)) break;  // an OS close request is carried out at once
            viewport.follow_drag();
            feed_keys(state.keys, io);
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            ImGui::NewFrame();
            if (frame) frame();
            ImGui::Render();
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
