#include "src/platform/failure_notice.h"

namespace rv {

// A desktop launcher on Linux keeps standard error (the session's log), and
// a terminal shows it.
bool startup_failure_shown_in_box() { return false; }

void show_startup_failure(std::string_view) {}

}  // namespace rv
