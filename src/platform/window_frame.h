#pragma once
// The window's own frame (it has none of the system's): resizing from its
// edges and corners, down to the minimum size, with the matching pointer
// shapes; moving the window by the title bar, also out of the maximised state;
// the system's window menu. On Linux the runner resizes and moves the window
// itself; on Windows the system does, told by the hit test where the edges,
// the caption and the maximise button are, so that Snap (Win+arrows,
// dragging to a screen edge, the maximise button's layouts), the system menu
// and Alt+Space work as for any window. Sizes are device pixels; the band is
// in points (src/platform/window_edges.h).
#include <functional>
#include <memory>

#include "src/platform/window_edges.h"

struct GLFWwindow;
struct GLFWcursor;

namespace rv {

// The system's pointer shapes for the toolkit's (ImGuiMouseCursor values);
// the arrow for those the system has no shape of.
class StandardCursors {
public:
    StandardCursors();
    ~StandardCursors();
    StandardCursors(const StandardCursors&) = delete;
    StandardCursors& operator=(const StandardCursors&) = delete;
    GLFWcursor* for_shape(int imgui_cursor) const;

private:
    static constexpr int COUNT = 9;
    GLFWcursor* cursors_[COUNT] = {};
};

// The pointer on the screen, in pixels: the window's position and the pointer in it.
void screen_pointer(GLFWwindow* window, double& x, double& y);

// The title bar's parts in device pixels of the window; an empty rectangle
// (w or h 0) for none.
struct TitleBarPixels {
    WindowRect caption;
    WindowRect maximize;
};

// Input the system hands the frame rather than the window (Windows: over the
// caption and the maximise button, which are not the window's client area),
// passed on to the program as if the window had it; and the end of a loop of
// the system's (its window menu), after which keys held before it are up.
struct FrameInput {
    std::function<void(double x, double y)> pointer_moved;  // in the window's pixels
    std::function<void()> pointer_left;
    std::function<void(bool down)> left_button;
    std::function<void()> system_loop_ended;
};

class WindowFrame {
public:
    WindowFrame(GLFWwindow* window, int min_width, int min_height);
    ~WindowFrame();
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    // The minimum size the edges resize down to, in pixels.
    void set_minimum(int min_width, int min_height);
    // Pixels per point, for the band along the edges.
    void set_scale(float scale);
    void set_title_bar(const TitleBarPixels& title_bar);
    void set_input(FrameInput input);

    // A left-button press at (x, y) in the window: true when it lies on an
    // edge and starts resizing; the program then sees neither it nor its release.
    bool take_press(double x, double y);
    // A left-button release: true when it ended a resize.
    bool take_release();
    // The pointer moved to (x, y): shows an edge's shape over the band; true
    // while resizing (the program does not see the move).
    bool take_move(double x, double y);
    // Before each frame: the window follows the pointer while resizing.
    void follow();
    bool resizing() const { return resizing_; }
    // Whether a loop of the system's runs (Windows: its size and move loop,
    // its window menu): the runner's loop cannot draw meanwhile, so the
    // window's size and refresh callbacks draw the frames.
    bool in_system_loop() const;
    // Whether the window's size changes under the pointer: resized by the
    // runner itself (Linux) or in the system's size loop (Windows).
    bool live_resize() const { return resizing_ || in_system_loop(); }

    // After each frame: the shape the program asks for (an ImGuiMouseCursor),
    // shown unless an edge's shape is.
    void show_shape(int imgui_cursor);

    // Moves the window with the pointer by the system's own means, the press
    // at (press_x, press_y) in the window staying under the pointer. True when
    // the system did it: the move has ended, and the button's release with it
    // (the program never sees it). False: the runner moves the window itself.
    bool system_move(double press_x, double press_y);

    // Places the window's drawn area at `rect` on the screen (pixels); on
    // Windows the system's invisible border lies outside it.
    void place(const WindowRect& rect);
    // The window's size when it is not maximised (the size a maximised window
    // is restored to).
    WindowSize restored_size() const;

    // Shows the system's window menu at the pointer: true when the system has
    // one (it then takes the button's release).
    bool show_window_menu();

    // The platform's own state, defined beside each source: the X cursors of
    // the edges; on Windows what the window procedure answers the frame from.
    struct Native;

private:
    void apply_shape();

    GLFWwindow* window_;
    int min_width_;
    int min_height_;
    float scale_ = 1;
    TitleBarPixels title_bar_;
    FrameInput input_;
    StandardCursors cursors_;
    unsigned hover_ = 0;     // the edges under the pointer
    unsigned dragged_ = 0;   // the edges being dragged
    bool resizing_ = false;
    int start_x_ = 0, start_y_ = 0, start_w_ = 0, start_h_ = 0;  // the window when resizing began
    double start_px_ = 0, start_py_ = 0;  // the pointer then, on the screen
    WindowSize restored_;  // Linux: the last size while not maximised
    int program_shape_ = 0;
    long shown_ = -1;  // what the pointer shows: edges << 8 | program shape
    std::unique_ptr<Native> native_;  // none on Windows without a system window
};

}  // namespace rv
