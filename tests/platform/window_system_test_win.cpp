// The end of a session: refused while edits are unsaved (the app is asked as
// on a close request), let through otherwise. The file dialogs are owned by
// the window.
#include "src/platform/window_system.h"

#include <gtest/gtest.h>

#include <windows.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include "src/platform/native_dialog.h"

namespace rv {
namespace {

class GlfwWindow {
public:
    GlfwWindow() {
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        window_ = glfwCreateWindow(100, 100, "window_system_test", nullptr, nullptr);
    }
    ~GlfwWindow() {
        if (window_) glfwDestroyWindow(window_);
        glfwTerminate();
    }
    GLFWwindow* get() const { return window_; }

private:
    GLFWwindow* window_ = nullptr;
};

TEST(EndOfSessionTest, RefusedWhileEditsAreUnsaved) {
    GlfwWindow window;
    if (window.get() == nullptr) GTEST_SKIP() << "no window here";
    const HWND handle = glfwGetWin32Window(window.get());
    bool unsaved = true;
    int requests = 0;
    guard_window_system(window.get(), {[&] { return unsaved; }, [&] { ++requests; }});
    EXPECT_EQ(native_dialog_owner(), static_cast<void*>(handle));

    EXPECT_EQ(::SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    EXPECT_EQ(requests, 1);
    ::SendMessageW(handle, WM_ENDSESSION, FALSE, 0);  // the session goes on

    unsaved = false;
    EXPECT_EQ(::SendMessageW(handle, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(requests, 1);

    release_window_system(window.get());
    EXPECT_EQ(native_dialog_owner(), nullptr);
    unsaved = true;
    EXPECT_EQ(::SendMessageW(handle, WM_QUERYENDSESSION, 0, 0), TRUE);  // GLFW's own procedure again
    EXPECT_EQ(requests, 1);
}

}  // namespace
}  // namespace rv
