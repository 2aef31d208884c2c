// The window procedure of the frame without a drawn frame: its hit test says
// where the resize edges, the caption and the maximise button are, as the
// system's own frame would, and the pointer over the caption and the button
// reaches the program; the same procedure answers the end of the session.
// Needs a window system (under Wine an X display).
#include "src/platform/window_frame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include "src/platform/window_system.h"

namespace rv {
namespace {

class FrameWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!glfwInit()) GTEST_SKIP() << "no window system here";
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
        window_ = glfwCreateWindow(600, 400, "window_frame_test", nullptr, nullptr);
        if (window_ == nullptr) GTEST_SKIP() << "no window here";
        hwnd_ = glfwGetWin32Window(window_);
        frame_.emplace(window_, 300, 200);
        frame_->set_scale(1);
        // The title bar of a window 600 wide: the caption up to 92 short of
        // the right end, the maximise button in that strip.
        frame_->set_title_bar({WindowRect{0, 0, 508, 34}, WindowRect{534, 5, 26, 24}});
        frame_->place({100, 100, 600, 400});
    }
    void TearDown() override {
        frame_.reset();
        if (window_ != nullptr) glfwDestroyWindow(window_);
        glfwTerminate();
    }
    // The hit test's answer at (x, y) of the client area.
    LRESULT hit(int x, int y) const {
        POINT at{x, y};
        ClientToScreen(hwnd_, &at);
        return SendMessageW(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    }
    LPARAM screen(int x, int y) const {
        POINT at{x, y};
        ClientToScreen(hwnd_, &at);
        return MAKELPARAM(at.x, at.y);
    }

    GLFWwindow* window_ = nullptr;
    HWND hwnd_ = nullptr;
    std::optional<WindowFrame> frame_;
};

struct HitCase {
    const char* where;
    int x, y;
    LRESULT code;
};

TEST_F(FrameWindow, TheHitTestAnswersAsTheSystemsOwnFrameWould) {
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    ASSERT_EQ(rc.right, 600);
    ASSERT_EQ(rc.bottom, 400);
    const std::vector<HitCase> cases{
        {"the caption", 300, 17, HTCAPTION},
        {"the caption's left end", 20, 30, HTCAPTION},
        {"the maximise button", 547, 17, HTMAXBUTTON},
        {"the close button", 580, 17, HTCLIENT},
        {"the minimise button, beyond the caption", 515, 17, HTCLIENT},
        {"the window's body", 300, 200, HTCLIENT},
        {"the top edge over the caption", 300, 1, HTTOP},
        {"the left edge", 1, 200, HTLEFT},
        {"the right edge", 597, 200, HTRIGHT},
        {"the bottom edge", 300, 398, HTBOTTOM},
        {"the top left corner", 10, 2, HTTOPLEFT},
        {"the top right corner", 598, 8, HTTOPRIGHT},
        {"the bottom left corner", 2, 392, HTBOTTOMLEFT},
        {"the bottom right corner", 595, 398, HTBOTTOMRIGHT},
        {"just inside the band", 300, 4, HTCAPTION},
    };
    for (const HitCase& c : cases) EXPECT_EQ(hit(c.x, c.y), c.code) << c.where;

    // At 200 % the band is 8 pixels: 6 inside the right edge resizes.
    frame_->set_scale(2);
    EXPECT_EQ(hit(594, 200), HTRIGHT);
    EXPECT_EQ(hit(300, 6), HTTOP);
    EXPECT_EQ(hit(300, 9), HTCAPTION);

    // While a menu is open the caption is none: a click there is the program's.
    frame_->set_title_bar({WindowRect{}, WindowRect{534, 5, 26, 24}});
    EXPECT_EQ(hit(300, 17), HTCLIENT);
}

TEST_F(FrameWindow, AMaximisedWindowHasACaptionButNoEdges) {
    ShowWindow(hwnd_, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(hwnd_));
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    frame_->set_title_bar({WindowRect{0, 0, static_cast<int>(rc.right) - 92, 34},
                           WindowRect{static_cast<int>(rc.right) - 66, 5, 26, 24}});
    EXPECT_EQ(hit(300, 1), HTCAPTION) << "the top edge of a maximised window moves it";
    EXPECT_EQ(hit(rc.right - 53, 17), HTMAXBUTTON);
    EXPECT_EQ(hit(rc.right - 1, 200), HTCLIENT);
    EXPECT_EQ(hit(1, 200), HTCLIENT);
    // It is restored to the size it had.
    EXPECT_EQ(frame_->restored_size(), (WindowSize{600, 400}));
    ShowWindow(hwnd_, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(hwnd_));
}

TEST_F(FrameWindow, ThePointerOverTheCaptionAndAClickOnTheMaximiseButtonReachTheProgram) {
    std::vector<std::string> seen;
    FrameInput input;
    input.pointer_moved = [&seen](double x, double y) {
        seen.push_back("move " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    };
    input.pointer_left = [&seen] { seen.push_back("left"); };
    input.left_button = [&seen](bool down) { seen.push_back(down ? "down" : "up"); };
    frame_->set_input(input);
    SendMessageW(hwnd_, WM_NCMOUSEMOVE, HTCAPTION, screen(300, 17));
    SendMessageW(hwnd_, WM_NCMOUSEMOVE, HTMAXBUTTON, screen(547, 17));
    SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTMAXBUTTON, screen(547, 17));
    EXPECT_EQ(seen, (std::vector<std::string>{"move 300,17", "move 547,17", "move 547,17", "down"}));
    EXPECT_EQ(GetCapture(), hwnd_) << "the release comes to the window";
    ReleaseCapture();
    // Over the resize edges the system's own, not the program's.
    seen.clear();
    SendMessageW(hwnd_, WM_NCMOUSEMOVE, HTRIGHT, screen(597, 200));
    EXPECT_TRUE(seen.empty());
}

TEST_F(FrameWindow, TheInvisibleBorderLiesOutsideTheDrawnFrameWhereTheSystemComposes) {
    RECT window{};
    GetWindowRect(hwnd_, &window);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 100);
    using IsEnabled = HRESULT(WINAPI*)(BOOL*);
    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    const auto is_enabled =
        dwm ? reinterpret_cast<IsEnabled>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmIsCompositionEnabled"))) : nullptr;
    BOOL composed = FALSE;
    if (is_enabled) is_enabled(&composed);
    const LONG border = window.right - window.left - 600;
    if (composed) {
        EXPECT_GT(border, 0);
        EXPECT_EQ(window.left, 100 - border / 2);
        EXPECT_EQ(window.top, 100) << "no border above: the top band lies in the drawn frame";
        EXPECT_EQ(window.bottom - window.top, 400 + border / 2);
        // The border is the edges' too.
        EXPECT_EQ(hit(-2, 200), HTLEFT);
        EXPECT_EQ(hit(602, 200), HTRIGHT);
        EXPECT_EQ(hit(300, 402), HTBOTTOM);
        EXPECT_EQ(hit(602, 402), HTBOTTOMRIGHT);
    } else {
        // Nothing would hide it: the window is its drawn frame.
        EXPECT_EQ(border, 0);
        EXPECT_EQ(window.bottom - window.top, 400);
    }
}

TEST_F(FrameWindow, TheFrameAndTheEndOfTheSessionAreAnsweredByOneProcedureUntilNeitherNeedsIt) {
    int requests = 0;
    guard_window_system(window_, {[] { return true; }, [&requests] { ++requests; }});
    EXPECT_EQ(SendMessageW(hwnd_, WM_QUERYENDSESSION, 0, 0), FALSE);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(hit(300, 17), HTCAPTION);
    SendMessageW(hwnd_, WM_ENDSESSION, FALSE, 0);

    release_window_system(window_);
    EXPECT_EQ(SendMessageW(hwnd_, WM_QUERYENDSESSION, 0, 0), TRUE) << "GLFW's answer";
    EXPECT_EQ(hit(300, 17), HTCAPTION) << "the frame's answers stay";

    // The frame gone first: the end of the session is still answered, the
    // caption is the client area again.
    guard_window_system(window_, {[] { return true; }, [&requests] { ++requests; }});
    frame_.reset();
    EXPECT_EQ(hit(300, 17), HTCLIENT);
    EXPECT_EQ(SendMessageW(hwnd_, WM_QUERYENDSESSION, 0, 0), FALSE);
    EXPECT_EQ(requests, 2);
    SendMessageW(hwnd_, WM_ENDSESSION, FALSE, 0);
    release_window_system(window_);
    EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), static_cast<LONG_PTR>(GetClassLongPtrW(hwnd_, GCLP_WNDPROC)))
        << "GLFW's own procedure again";
}

}  // namespace
}  // namespace rv
