#include "core/fileio/process_io.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

#include <windows.h>
#include <shellapi.h>

#include "core/fileio/win32_text.h"

namespace rv {

std::vector<std::string> program_arguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) args.push_back(win32::to_utf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

namespace {

bool has_handle(DWORD which) {
    const HANDLE h = ::GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
}

}  // namespace

void prepare_standard_output(bool attach_to_console) {
    // A program of the graphical subsystem gets no console; started from one
    // without redirection it has no standard output either, and writes to the
    // console it was started from once attached to it. Attached, it would end
    // with that console (closed, or Ctrl+C typed into it), so it attaches
    // only when asked to. Redirected output (a pipe or a file) is kept.
    if (attach_to_console && !has_handle(STD_OUTPUT_HANDLE) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::FILE* ignored = nullptr;
        ::freopen_s(&ignored, "CONOUT$", "w", stdout);
        if (!has_handle(STD_ERROR_HANDLE)) ::freopen_s(&ignored, "CONOUT$", "w", stderr);
    }
    // The console is shared with the programs that started this one: it shows
    // UTF-8 while this program runs and gets its own code page back at exit.
    static UINT console_code_page = 0;
    console_code_page = ::GetConsoleOutputCP();
    if (console_code_page != 0 && console_code_page != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        std::atexit([] { ::SetConsoleOutputCP(console_code_page); });
    // Bytes as written: no carriage return is put before each line feed.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

void survive_file_size_limit() {}

}  // namespace rv
