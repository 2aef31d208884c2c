#pragma once
// A start-up failure where the user sees it. The program writes it to standard
// error; on Windows a program started from Explorer or a shortcut has none
// that anyone reads, so there it also shows in a message box.
#include <string_view>

namespace rv {

// Whether this system shows a start-up failure in a message box as well:
// true on Windows, false on Linux (standard error only).
bool startup_failure_shown_in_box();

// Shows `text` (the standard error line without its line feed) in a modal
// error box titled "RoreVIVI" when the system wants it; otherwise nothing.
// Returns once the user has closed the box.
void show_startup_failure(std::string_view text);

}  // namespace rv
