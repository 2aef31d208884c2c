/*
 * Closes traces and the window, asking first when work would be lost. The request methods either
 * act at once or store a ClosePrompt; answer_close_prompt later takes that prompt and finishes,
 * saves or drops the close. Traces are known by index throughout, so each removal has to renumber
 * whatever still refers to the ones behind it.
 */
#include <algorithm>

#include "src/app/viewer_app.h"
#include "src/platform/viewport.h"

namespace rv {

void ViewerApp::close_trace(std::size_t i) {
    const std::size_t n = traces.size();
    if (i >= n) return;
    traces.erase(traces.begin() + static_cast<std::ptrdiff_t>(i));
    for (std::size_t k = 0; k < traces.size(); ++k) traces[k].trace.list_index = k;
    if (n == 1) {
        selected.reset();
    } else if (!selected) {
        selected = 0;
    } else if (*selected == i) {
        // The trace that moves into the gap is selected, or the new last one if the end was
        // closed: with three traces, closing index 2 gives min(2, 1) = 1. The single-trace case is
        // handled above, so n - 2 cannot wrap.
        selected = std::min(i, n - 2);
    } else if (*selected > i) {
        selected = *selected - 1;
    }
    // The closed index must go before the others shift, or the one moved down onto it would be
    // erased too. Closing 2 turns {1, 2, 3} into {1, 3} and then {1, 2}.
    std::erase(multi_selection, i);
    for (std::size_t& m : multi_selection) {
        if (m > i) --m;
    }
    selected_event.reset();
    view.reset();
    status = "Trace closed.";
}

void ViewerApp::close_all() {
    traces.clear();
    selected.reset();
    multi_selection.clear();
    selected_event.reset();
    view.reset();
    status = "All traces closed.";
}

void ViewerApp::request_close_trace(std::size_t i) {
    if (is_modified(i)) {
        close_prompt = ClosePrompt{CloseKind::CloseTrace, i};
    } else {
        close_trace(i);
    }
}

void ViewerApp::request_close_all() {
    if (any_modified()) {
        close_prompt = ClosePrompt{CloseKind::CloseAll, 0};
    } else {
        close_all();
    }
}

// Counts values typed into an open dialog as well as modified traces; closing traces asks about
// modified ones only.
bool ViewerApp::has_unsaved_work() const { return any_modified() || open_edit_dialog().has_value(); }

void ViewerApp::request_exit() {
    if (has_unsaved_work()) {
        close_prompt = ClosePrompt{CloseKind::Exit, 0};
    } else if (viewport) {
        viewport->close();
    }
}

void ViewerApp::answer_system_close() {
    if (viewport == nullptr) return;
    // Both are taken before either is tested, so a signal does not leave the close request
    // untaken.
    const bool signalled = viewport->take_stop_signal();
    const bool requested = viewport->take_close_request();
    if (!signalled && !requested) return;
    if (close_prompt || overwrite_prompt) {
        // The user has been asked already: a signal that comes on top (kill
        // again, Ctrl+C again) insists.
        if (signalled) viewport->close();
        return;
    }
    request_exit();
}

void ViewerApp::report_unsaved_work() {
    if (viewport) viewport->set_unsaved_work(has_unsaved_work());
}

void ViewerApp::finish_close(CloseKind kind, std::size_t index) {
    switch (kind) {
        case CloseKind::CloseTrace:
            if (index < traces.size()) close_trace(index);
            break;
        case CloseKind::CloseAll:
            close_all();
            break;
        case CloseKind::Exit:
            // Closes directly, since going through request_exit would raise the same prompt again
            // after Discard.
            if (viewport) viewport->close();
            break;
    }
}

void ViewerApp::answer_close_prompt(UnsavedChoice choice) {
    if (!close_prompt) return;
    // Copied because the prompt is cleared before acting, and the kind and index are still needed
    // below.
    const ClosePrompt prompt = *close_prompt;
    close_prompt.reset();
    switch (choice) {
        case UnsavedChoice::Cancel:
            break;
        case UnsavedChoice::Discard:
            finish_close(prompt.kind, prompt.trace);
            break;
        case UnsavedChoice::Save:
            if (prompt.kind == CloseKind::CloseTrace) {
                const SaveOutcome saved = save_trace(prompt.trace);
                if (saved == SaveOutcome::Done) finish_close(CloseKind::CloseTrace, prompt.trace);
                // Asking about the file first: the close waits behind that answer.
                if (saved == SaveOutcome::Pending && overwrite_prompt) {
                    overwrite_prompt->waiting_close = CloseKind::CloseTrace;
                    overwrite_prompt->close_trace = prompt.trace;
                }
            } else {
                save_all(prompt.kind, prompt.trace);
            }
            break;
    }
}

}  // namespace rv
