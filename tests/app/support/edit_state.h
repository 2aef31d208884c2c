#pragma once
// What an edit of trace i may change, taken as one value, so that a test can show
// that a failed edit changed none of it.
#include <cstddef>
#include <cstdint>

#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"

namespace rv::app_test {

struct EditState {
    Trace trace;
    std::size_t undo = 0;
    std::size_t redo = 0;
    std::uint64_t revision = 0;
    bool modified = false;
    friend bool operator==(const EditState&, const EditState&) = default;
};

inline EditState edit_state(const ViewerApp& app, std::size_t i) {
    return EditState{app.traces[i].trace, app.traces[i].document.undo.size(), app.traces[i].document.redo.size(),
                     app.traces[i].document.revision, app.is_modified(i)};
}

// Adds tr as an opened, unmodified file with a redo entry waiting, so that an edit
// that touched the stacks or the modified state would show. Gives its index.
inline std::size_t add_clean(ViewerApp& app, Trace tr) {
    const std::size_t i = add_opened(app, std::move(tr), DocumentOrigin::Own);
    app.traces[i].document.redo.push_back(UndoEntry{app.traces[i].trace, "later", 1});
    return i;
}

}  // namespace rv::app_test
