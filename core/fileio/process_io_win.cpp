#include "core/fileio/process_io.h"

#include <cstdio>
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

void prepare_standard_output() {
    // A program of the graphical subsystem gets no console; started from one
    // without redirection it has no standard output either, and writes to the
    // console it was started from once attached to it. Redirected output
    // (a pipe or a file) is kept.
    if (!has_handle(STD_OUTPUT_HANDLE) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::FILE* ignored = nullptr;
        ::freopen_s(&ignored, "CONOUT$", "w", stdout);
        if (!has_handle(STD_ERROR_HANDLE)) ::freopen_s(&ignored, "CONOUT$", "w", stderr);
    }
    ::SetConsoleOutputCP(CP_UTF8);
    // Bytes as written: no carriage return is put before each line feed.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace rv
