#include "src/platform/native_dialog.h"

#include <utility>

namespace rv {

namespace {

// Dialogs are shown on the main thread, one at a time, from inside a frame.
struct DialogMarks {
    int up = 0;
    bool shown = false;
    void* owner = nullptr;
    NativeDialogWait wait;
};

DialogMarks& marks() {
    static DialogMarks m;
    return m;
}

}  // namespace

NativeDialogScope::NativeDialogScope() { ++marks().up; }

NativeDialogScope::~NativeDialogScope() {
    --marks().up;
    marks().shown = true;
}

bool native_dialog_up() { return marks().up > 0; }

bool take_native_dialog_shown() {
    const bool shown = marks().shown;
    marks().shown = false;
    return shown;
}

void set_native_dialog_owner(void* window) { marks().owner = window; }

void* native_dialog_owner() { return marks().owner; }

void set_native_dialog_wait(NativeDialogWait wait) { marks().wait = std::move(wait); }

const NativeDialogWait& native_dialog_wait() { return marks().wait; }

}  // namespace rv
