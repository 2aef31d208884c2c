#include "src/platform/failure_notice.h"

#include <windows.h>

#include "core/fileio/win32_text.h"

namespace rv {

bool startup_failure_shown_in_box() { return true; }

void show_startup_failure(std::string_view text) {
    if (!startup_failure_shown_in_box()) return;
    // No window of the program's exists to own the box: it goes to the front itself.
    const std::wstring message = win32::to_wide(text);
    ::MessageBoxW(nullptr, message.c_str(), L"RoreVIVI", MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace rv
