#pragma once
// A native file dialog blocks the frame in which it was asked for. Input that
// reached the main window meanwhile (keys typed at it, clicks into it, or
// what the system still held for it) is not meant for the window and must not
// act once the dialog is gone. The native dialogs mark the time they are up;
// the runner drops the window's input of that time.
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

// The window the native dialogs belong to: on Windows its HWND, which owns
// them (they stay above it and it takes no input while one is up); none
// (nullptr) before the window exists. Linux dialogs are programs of their own
// and do not use it.
void set_native_dialog_owner(void* window);
void* native_dialog_owner();

}  // namespace rv
