// The X error handler: a failed request about a window that has gone is
// reported and the program runs on. Needs an X display; skipped without one.
#include "src/platform/window_system.h"

#include <gtest/gtest.h>

#include <string>

#include <X11/Xlib.h>

namespace rv {
namespace {

// A window of another client that is gone by the time it is named.
Window gone_window() {
    Display* other = XOpenDisplay(nullptr);
    const Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSync(other, False);
    XCloseDisplay(other);  // its windows go with it
    return w;
}

TEST(XErrorTest, AFailedRequestAboutAGoneWindowIsReportedAndPassedOver) {
    // The handler serves every connection of the process, the window's too.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) GTEST_SKIP() << "no X display";
    guard_window_system(nullptr, {});
    const Window gone = gone_window();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = gone;
    e.xclient.format = 32;
    e.xclient.message_type = XInternAtom(display, "XdndFinished", False);
    testing::internal::CaptureStderr();
    XSendEvent(display, gone, False, NoEventMask, &e);  // as a drop's answer to its gone source
    XSync(display, False);                               // the error arrives: Xlib's own handler would exit
    const std::string reported = testing::internal::GetCapturedStderr();
    release_window_system(nullptr);
    XCloseDisplay(display);
    EXPECT_NE(reported.find("X_SendEvent"), std::string::npos) << reported;
    EXPECT_NE(reported.find("BadWindow"), std::string::npos) << reported;
}

}  // namespace
}  // namespace rv
