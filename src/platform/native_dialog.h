#pragma once
// A native file dialog is asked for inside a frame and holds that frame until
// it is gone. Input that reached the main window meanwhile (keys typed at it,
// clicks into it, or what the system still held for it) is not meant for the
// window and must not act once the dialog is gone. The native dialogs mark
// the time they are up; the runner drops the window's input of that time
// (never the pointer's position) and keeps the window answering the system
// meanwhile.
#include <functional>

namespace rv {

// Marks a native dialog as up while it lives.
class NativeDialogScope {
public:
    NativeDialogScope();
    ~NativeDialogScope();
    NativeDialogScope(const NativeDialogScope&) = delete;
    NativeDialogScope& operator=(const NativeDialogScope&) = delete;
};

// Whether a native dialog is up now.
bool native_dialog_up();
// Whether a native dialog was up since the last call; forgets it.
bool take_native_dialog_shown();

// The window the native dialogs belong to, none (nullptr) before the window
// exists. On Windows its HWND, which owns them (they stay above it and it
// takes no input while one is up); on Linux its X window id, which the dialog
// program is told as its parent so that it stays above the window.
void set_native_dialog_owner(void* window);
void* native_dialog_owner();

// What a dialog that is a program of its own (Linux) calls again and again
// while it runs, with its process id: it waits a short while for the window
// system and answers it (the window's pings, repaints where it was
// uncovered; its input is dropped), so that the window never looks hung, and
// keeps the program's dialog above the window. The runner installs it;
// empty without a window.
using NativeDialogWait = std::function<void(long process)>;
void set_native_dialog_wait(NativeDialogWait wait);
const NativeDialogWait& native_dialog_wait();

}  // namespace rv
