#pragma once
// The window operations the program's own title bar asks for, and the files
// dropped onto the window. The GLFW runner implements it; tests use a recording
// double (tests/app/support/ui_fixture.h).
#include <string>
#include <vector>

struct ImGuiContext;

namespace rv {

// A rectangle of the window in points; empty (max not beyond min) for none.
struct PointRect {
    float min_x = 0;
    float min_y = 0;
    float max_x = 0;
    float max_y = 0;
    bool empty() const { return max_x <= min_x || max_y <= min_y; }
    bool operator==(const PointRect&) const = default;
};

// Where the title bar's parts lie in this frame: the caption that moves the
// window (none while a menu or another pop-up is open over the window) and
// the maximise button.
struct TitleBarLayout {
    PointRect caption;
    PointRect maximize;
    bool operator==(const TitleBarLayout&) const = default;
};

class Viewport {
public:
    virtual ~Viewport() = default;
    // Closes the window; the runner leaves its loop after the current frame.
    virtual void close() = 0;
    // Starts moving the window with the pointer (the title bar's drag area, on a press).
    virtual void start_drag() = 0;
    // Maximises the window, or restores it when it is maximised.
    virtual void toggle_maximize() = 0;
    virtual void minimize() = 0;
    virtual bool is_maximized() const = 0;
    // The paths dropped onto the window since the last call, in drop order; empties the queue.
    virtual std::vector<std::string> take_dropped_paths() = 0;
    // Whether the system asked to close the window (its close key combination,
    // the taskbar, the end of the session) since the last call. The window
    // stays open: the app answers the request as its own Exit command.
    virtual bool take_close_request() = 0;
    // Whether a stop signal (SIGTERM, SIGHUP, SIGINT; src/platform/stop_signals.h)
    // arrived since the last call. The app answers it as the system's close
    // request; one that comes while the app already asks ends the program.
    virtual bool take_stop_signal() = 0;
    // Whether closing now would lose edits; the runner answers the end of a
    // session from it between frames.
    virtual void set_unsaved_work(bool unsaved) = 0;
    // Asks the system for its menu of the window (restore, move, size, ...) at
    // the pointer, as a right click on a system title bar does; nothing where
    // the system has none.
    virtual void show_window_menu() {}
    // The title bar of this frame, so that the system treats it as any window's
    // (Windows: its moves, Snap, the maximise button's layouts).
    virtual void set_title_bar(const TitleBarLayout&) {}
};

// What the runner hands to the application's creator: the toolkit context the
// app draws into and the window it runs in. Both outlive the application object.
struct CreationContext {
    ImGuiContext* imgui = nullptr;
    Viewport* viewport = nullptr;
};

}  // namespace rv
