#pragma once
// What the window system does to the program besides sending its window
// events, answered so that no open trace is lost by it.
//
// Linux (X11): a failed X request is reported on standard error and the
// program runs on. A request about another client's window fails when that
// window has gone (the source of a drop that ended while the program was
// busy); Xlib's own handler would end the program for it. Only a lost
// connection to the display ends the program. The window is the native
// dialogs' parent (set_native_dialog_owner).
//
// Windows: the end of the session (WM_QUERYENDSESSION) is refused while edits
// are unsaved, and the app is asked as on the system's close request, so that
// its unsaved-changes prompt shows; otherwise the session ends as usual. The
// window owns the native dialogs (set_native_dialog_owner).
#include <functional>

struct GLFWwindow;

namespace rv {

struct SessionAnswers {
    std::function<bool()> unsaved;        // closing now would lose edits
    std::function<void()> request_close;  // hands the app a close request, as the system's close does
};

// Keeps the top-level windows of `process`, a dialog program started for the
// window, above the window (transient for it), also where the program does
// not take the window as its parent. Windows: nothing (the dialogs are owned).
void keep_dialog_above(GLFWwindow* window, long process);

// For `window`, once it exists, until release_window_system.
void guard_window_system(GLFWwindow* window, SessionAnswers answers);
void release_window_system(GLFWwindow* window);

}  // namespace rv
