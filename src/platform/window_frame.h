#pragma once
// The window's own frame (it has none of the system's): resizing from its
// edges and corners, down to the minimum size, with the matching pointer
// shapes; and moving the window by the title bar. On Linux the runner does
// both itself; on Windows the system does them, through its resize frame
// without the drawn frame, so that Snap (Win+arrows, dragging to a screen edge)
// works as for any window.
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

class WindowFrame {
public:
    WindowFrame(GLFWwindow* window, int min_width, int min_height);
    ~WindowFrame();
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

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

    // After each frame: the shape the program asks for (an ImGuiMouseCursor),
    // shown unless an edge's shape is.
    void show_shape(int imgui_cursor);

    // Moves the window with the pointer by the system's own means, the press
    // at (press_x, press_y) in the window staying under the pointer. True when
    // the system did it: the move has ended, and the button's release with it
    // (the program never sees it). False: the runner moves the window itself.
    bool system_move(double press_x, double press_y);

private:
    void apply_shape();

    GLFWwindow* window_;
    int min_width_;
    int min_height_;
    StandardCursors cursors_;
    unsigned hover_ = 0;     // the edges under the pointer
    unsigned dragged_ = 0;   // the edges being dragged
    bool resizing_ = false;
    int start_x_ = 0, start_y_ = 0, start_w_ = 0, start_h_ = 0;  // the window when resizing began
    double start_px_ = 0, start_py_ = 0;  // the pointer then, on the screen
    int program_shape_ = 0;
    long shown_ = -1;  // what the pointer shows: edges << 8 | program shape
    void* native_ = nullptr;  // the platform's own (X11 cursors, the Windows procedure)
};

}  // namespace rv
