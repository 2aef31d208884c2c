#pragma once
// The Windows calls that put a written file in its target's place, held where
// a test can swap them for ones that fail as a real system sometimes does.
// Windows builds only.
#include <functional>

namespace rv::win32 {

struct FileCalls {
    // ReplaceFileW(replaced, replacement) with no backup and merge errors
    // ignored; false with the reason in GetLastError.
    std::function<bool(const wchar_t* replaced, const wchar_t* replacement)> replace_file;
    // MoveFileExW(from, to) replacing an existing file, written through; false
    // with the reason in GetLastError.
    std::function<bool(const wchar_t* from, const wchar_t* to)> move_file;
};

// The system's own calls.
FileCalls system_file_calls();

// The calls write_file_atomic uses: the system's own unless a test put others
// here (and puts system_file_calls() back after).
FileCalls& file_calls();

}  // namespace rv::win32
