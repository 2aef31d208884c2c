#include "src/platform/window_system.h"

#include <utility>

#include <windows.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include "src/platform/native_dialog.h"
#include "src/platform/window_frame_win.h"

namespace rv {

// The dialogs are owned by the window (set_native_dialog_owner) and stay above it.
void keep_dialog_above(GLFWwindow*, long) {}

// The window's procedure answers the end of the session (src/platform/window_frame_win.h).
void guard_window_system(GLFWwindow* window, SessionAnswers answers) {
    const HWND handle = glfwGetWin32Window(window);
    if (handle == nullptr) return;
    set_native_dialog_owner(handle);
    answer_end_of_session(handle, std::move(answers));
}

void release_window_system(GLFWwindow* window) {
    if (const HWND handle = glfwGetWin32Window(window); handle != nullptr) stop_answering_end_of_session(handle);
    set_native_dialog_owner(nullptr);
}

}  // namespace rv
