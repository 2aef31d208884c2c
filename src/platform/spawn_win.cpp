#include "src/platform/spawn.h"

#include <windows.h>

#include "core/fileio/win32_text.h"

namespace rv {

namespace {

// One argument as the C runtime's parser reads it back: quoted when it is empty
// or holds blanks or quotes; backslashes are doubled only before a quote.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

std::wstring command_line(const std::vector<std::string>& argv) {
    std::wstring line;
    for (const std::string& a : argv) {
        if (!line.empty()) line += L' ';
        line += quoted(win32::to_wide(a));
    }
    return line;
}

// The null device, inheritable, for the child's unused streams.
HANDLE null_device(DWORD access) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() { close(); }
    void close() {
        if (h != INVALID_HANDLE_VALUE && h != nullptr) ::CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
};

// Starts the program with the three standard streams given; `application`
// (may be null) names the file to run, otherwise the first argument is
// looked up as Windows does (the program's folder, the system folders, PATH).
Result<PROCESS_INFORMATION> start(const wchar_t* application, const std::vector<std::string>& argv, HANDLE in,
                                  HANDLE out, HANDLE err) {
    std::wstring line = command_line(argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(application, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &process))
        return fail(win32::error_text(::GetLastError()));
    return process;
}

}  // namespace

Result<ProcessOutput> run_and_capture(const std::vector<std::string>& argv, const std::function<void(pid_t)>&) {
    if (argv.empty()) return fail("no program given");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Handle read_end, write_end;
    if (!::CreatePipe(&read_end.h, &write_end.h, &inherit, 0)) return fail(win32::error_text(::GetLastError()));
    ::SetHandleInformation(read_end.h, HANDLE_FLAG_INHERIT, 0);
    Handle in{null_device(GENERIC_READ)}, err{null_device(GENERIC_WRITE)};
    const std::wstring program = win32::to_wide(argv[0]);
    auto process = start(program.c_str(), argv, in.h, write_end.h, err.h);
    // The child holds its own copy of the write end; ours must go for the read to end.
    write_end.close();
    if (!process) return fail(process.error());
    ::CloseHandle(process->hThread);
    ProcessOutput result;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(read_end.h, buf, sizeof buf, &got, nullptr) && got > 0) result.out.append(buf, got);
    ::WaitForSingleObject(process->hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(process->hProcess, &code)) result.exit_status = static_cast<int>(code);
    ::CloseHandle(process->hProcess);
    return result;
}

Result<pid_t> spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return fail("no program given");
    Handle in{null_device(GENERIC_READ)}, out{null_device(GENERIC_WRITE)};
    auto process = start(nullptr, argv, in.h, out.h, out.h);
    if (!process) return fail(process.error());
    ::CloseHandle(process->hThread);
    ::CloseHandle(process->hProcess);
    return static_cast<pid_t>(process->dwProcessId);
}

// Windows keeps no ended child for its parent to collect, and spawn_detached
// lets go of every process it starts.
ChildState uncollected_children() { return ChildState::None; }

}  // namespace rv
