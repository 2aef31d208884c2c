#include "src/platform/window_system.h"

#include <utility>

#include <windows.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include "src/platform/native_dialog.h"

namespace rv {

namespace {

// The program has one main window; its own window procedure comes first.
WNDPROC g_glfw_procedure = nullptr;
SessionAnswers g_answers;

LRESULT CALLBACK session_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_QUERYENDSESSION && g_answers.unsaved && g_answers.unsaved()) {
        // The system's list of programs holding up the end names the reason;
        // the user answers the prompt, or ends the session regardless.
        ::ShutdownBlockReasonCreate(window, L"Unsaved traces");
        if (g_answers.request_close) g_answers.request_close();
        return FALSE;
    }
    if (message == WM_ENDSESSION && wparam == FALSE) ::ShutdownBlockReasonDestroy(window);  // the session goes on
    return ::CallWindowProcW(g_glfw_procedure, window, message, wparam, lparam);
}

}  // namespace

// The dialogs are owned by the window (set_native_dialog_owner) and stay above it.
void keep_dialog_above(GLFWwindow*, long) {}

void guard_window_system(GLFWwindow* window, SessionAnswers answers) {
    const HWND handle = glfwGetWin32Window(window);
    if (handle == nullptr) return;
    set_native_dialog_owner(handle);
    g_answers = std::move(answers);
    g_glfw_procedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&session_procedure)));
}

void release_window_system(GLFWwindow* window) {
    const HWND handle = glfwGetWin32Window(window);
    // Unhooked only while ours is the outermost procedure: under a later
    // subclass it stays in the chain, passing everything on.
    if (handle != nullptr && g_glfw_procedure != nullptr &&
        ::GetWindowLongPtrW(handle, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&session_procedure)) {
        ::SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_glfw_procedure));
        g_glfw_procedure = nullptr;
    }
    g_answers = {};
    set_native_dialog_owner(nullptr);
}

}  // namespace rv
