/*
 * Makes the system's pointer shapes once, looks them up by the toolkit's cursor number, and finds
 * the pointer's place on the screen.
 */
#include <imgui.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "src/platform/window_frame.h"

namespace rv {

StandardCursors::StandardCursors() {
    // The toolkit's cursor numbers index the array directly, so a toolkit with another count of
    // shapes stops the build here.
    static_assert(COUNT == ImGuiMouseCursor_COUNT);
    // GLFW 3.3 has no diagonal, all-ways or not-allowed shapes: those show the arrow.
    cursors_[ImGuiMouseCursor_Arrow] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
    cursors_[ImGuiMouseCursor_TextInput] = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR);
    cursors_[ImGuiMouseCursor_ResizeNS] = glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR);
    cursors_[ImGuiMouseCursor_ResizeEW] = glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR);
    cursors_[ImGuiMouseCursor_Hand] = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
}

StandardCursors::~StandardCursors() {
    for (GLFWcursor* c : cursors_) {
        if (c != nullptr) glfwDestroyCursor(c);
    }
}

// ImGuiMouseCursor_None is -1 and gets the arrow too, as does a shape GLFW could not make; the
// result is null if the arrow itself failed.
GLFWcursor* StandardCursors::for_shape(int imgui_cursor) const {
    if (imgui_cursor >= 0 && imgui_cursor < COUNT && cursors_[imgui_cursor] != nullptr) return cursors_[imgui_cursor];
    return cursors_[ImGuiMouseCursor_Arrow];
}

void screen_pointer(GLFWwindow* window, double& x, double& y) {
    int wx = 0;
    int wy = 0;
    glfwGetWindowPos(window, &wx, &wy);
    glfwGetCursorPos(window, &x, &y);
    // GLFW gives the pointer relative to the content area's corner: a window at (100, 50) with the
    // pointer at (-5, 10) yields (95, 60).
    x += wx;
    y += wy;
}

}  // namespace rv
