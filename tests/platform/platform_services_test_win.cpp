// The platform services on Windows: helper programs started with their argument
// vector intact, the shell's open verb given the file as a path, the temporary
// folder from GetTempPathW. The child these tests start is this test program
// itself, which echoes its arguments when RV_ECHO_ARGUMENTS is set.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "core/fileio/fileio.h"
#include "core/fileio/process_io.h"
#include "core/fileio/utf8_path.h"
#include "core/fileio/win32_text.h"
#include "core/settings/settings.h"
#include "src/platform/open_with.h"
#include "src/platform/spawn.h"
#include "src/platform/system.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

constexpr const char* ECHO_VARIABLE = "RV_ECHO_ARGUMENTS";

// The echoing child: before the tests start, a program started with
// RV_ECHO_ARGUMENTS writes its arguments, each followed by a line feed, to
// standard output ("-") or to the file the variable names, and ends.
const bool echo_child = [] {
    const auto target = process_env().var(ECHO_VARIABLE);
    if (!target) return false;
    prepare_standard_output();
    std::string text;
    for (const std::string& a : program_arguments(0, nullptr)) text += a + "\n";
    if (*target == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    } else {
        (void)write_file_atomic(*target, text);
    }
    std::exit(0);
}();

std::string this_program() { return utf8_text(*process_env().executable()); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Waits up to ten seconds for a file another process writes.
std::optional<std::string> wait_for_file(const std::string& path) {
    for (int k = 0; k < 1000; ++k) {
        if (auto bytes = read_file(path)) return std::string(bytes->begin(), bytes->end());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// Arguments the C runtime's parser and CommandLineToArgvW must give back as
// they were: blanks, quotes, backslashes before quotes and at the end, empty
// arguments, shell characters and text beyond ASCII.
const std::vector<std::string> AWKWARD_ARGUMENTS = {
    "plain", "", "two words", "a\"quote", "\\\"", "ends in \\", "\\\\server\\share\\x.sor",
    "C:\\dir\\", "tab\there", "a & b | c ^ d % e", "caf\xc3\xa9 \xce\xa9 \xe2\x82\xac", "--version"};

TEST(SpawnTest, ArgumentsReachTheChildUnchanged) {
    const test::ScopedEnv echo(ECHO_VARIABLE, "-");
    std::vector<std::string> argv{this_program()};
    argv.insert(argv.end(), AWKWARD_ARGUMENTS.begin(), AWKWARD_ARGUMENTS.end());
    auto r = run_and_capture(argv);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r->exit_status, 0);
    EXPECT_EQ(lines_of(r->out), AWKWARD_ARGUMENTS);
}

TEST(SpawnTest, FailuresAndExitStatus) {
    EXPECT_FALSE(run_and_capture({"C:\\nonexistent\\program.exe"}).has_value());
    EXPECT_FALSE(run_and_capture({}).has_value());
    EXPECT_FALSE(spawn_detached({}).has_value());
    // Without the echo variable the child runs its tests: an unknown filter runs
    // none, which gtest reports as success.
    auto r = run_and_capture({this_program(), "--gtest_filter=NoSuchTest.None"});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->exit_status, 0);
    EXPECT_EQ(uncollected_children(), ChildState::None);
}

TEST(SpawnTest, DetachedChildRunsOnItsOwn) {
    const std::string out = utf8_text(test::temp_dir("detached")) + "/args \xe2\x82\xac.txt";
    const test::ScopedEnv echo(ECHO_VARIABLE, out);
    ASSERT_TRUE(spawn_detached({this_program(), "x & y", "\xce\xa9"}).has_value());
    const auto text = wait_for_file(out);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(lines_of(*text), (std::vector<std::string>{"x & y", "\xce\xa9"}));
    EXPECT_EQ(uncollected_children(), ChildState::None);  // nothing is left to collect on Windows
}

// A file type whose "open" verb is this program: what the shell hands the
// program is what the default application of a document would get. It is the
// user's own type; where the system's merged view of the types does not show
// those (Wine), it is registered for the machine.
class EchoFileType {
public:
    static constexpr const wchar_t* EXTENSION = L".rvecho";
    static constexpr const wchar_t* PROG_ID = L"RoreVIVI.EchoTest";

    EchoFileType() {
        const std::wstring command = L"\"" + win32::to_wide(this_program()) + L"\" \"%1\"";
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            if (!register_in(root, command)) continue;
            roots_.push_back(root);
            if (visible()) return;
        }
    }
    ~EchoFileType() {
        for (HKEY root : roots_) {
            ::RegDeleteTreeW(root, (CLASSES + EXTENSION).c_str());
            ::RegDeleteTreeW(root, (CLASSES + PROG_ID).c_str());
        }
    }
    bool visible() const {
        HKEY h = nullptr;
        if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, EXTENSION, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
        ::RegCloseKey(h);
        return true;
    }

private:
    inline static const std::wstring CLASSES = L"Software\\Classes\\";

    static bool register_in(HKEY root, const std::wstring& command) {
        return set_default(root, CLASSES + EXTENSION, PROG_ID) &&
               set_default(root, CLASSES + PROG_ID + L"\\shell\\open\\command", command);
    }
    static bool set_default(HKEY root, const std::wstring& key, const std::wstring& value) {
        HKEY h = nullptr;
        if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) != ERROR_SUCCESS)
            return false;
        const LONG r = ::RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(h);
        return r == ERROR_SUCCESS;
    }
    std::vector<HKEY> roots_;
};

// The shell's refusal is known at once and said in words, with its number.
TEST(OpenWithTest, TheShellsRefusalIsReportedAtOnce) {
    const fs::path dir = test::temp_dir("open-refused");
    DefaultAppOpener opener;
    const Status opened = opener.open(utf8_text(dir / "missing.pdf"));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().ends_with("(ShellExecuteW 2)")) << opened.error();
    EXPECT_EQ(opened.error(), shell_open_failure(2));
    EXPECT_TRUE(opener.reap().empty());
    struct Case {
        long code;
        const char* text;
    } cases[] = {{0, "the system is out of memory or resources (ShellExecuteW 0)"},
                 {2, "the file was not found (ShellExecuteW 2)"},
                 {5, "access is denied (ShellExecuteW 5)"},
                 {31, "no program is set to open this kind of file (ShellExecuteW 31)"},
                 {30, "the program set to open it did not answer (ShellExecuteW 30)"},
                 {17, "the shell could not open it (ShellExecuteW 17)"}};
    for (const Case& c : cases) EXPECT_EQ(shell_open_failure(c.code), c.text);
}

TEST(OpenWithTest, TheShellGetsTheWholeAbsolutePath) {
    EchoFileType type;
    if (!type.visible()) GTEST_SKIP() << "no file type can be registered here";
    const fs::path dir = test::temp_dir("open-with");
    const std::string out = utf8_text(dir) + "/opened.txt";
    const test::ScopedEnv echo(ECHO_VARIABLE, out);
    // A command interpreter would end the command at "&" and run the rest.
    // (No variable between two "%": Wine's shell expands those in any path.)
    const std::string name = "report 50% a&b ^c caf\xc3\xa9 \xe2\x82\xac.rvecho";
    const std::string file = utf8_text(dir / utf8_path(name));
    ASSERT_TRUE(write_file_atomic(file, std::string("pdf")));

    // Named relative to the current folder, the application gets it absolute.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    DefaultAppOpener opener;
    opener.open(name);
    fs::current_path(cwd);
    const auto text = wait_for_file(out);
    ASSERT_TRUE(text.has_value()) << "the shell started nothing";
    EXPECT_EQ(lines_of(*text), std::vector<std::string>{file});
    EXPECT_EQ(opener.running(), 0u);
    // Handed on: the next collect has it as done, once.
    const std::vector<OpenEnded> ended = opener.reap();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].path, name);
    EXPECT_TRUE(ended[0].result);
    EXPECT_TRUE(opener.reap().empty());
}

TEST(SystemTest, TempFolderIsTheSystemsWithoutItsTrailingSeparator) {
    const fs::path dir = test::temp_dir("tmp \xe2\x82\xac");
    {
        const test::ScopedEnv tmp("TMP", utf8_text(dir) + "\\");
        EXPECT_EQ(temp_folder().value(), utf8_text(dir));
    }
    {
        const test::ScopedEnv tmp("TMP", utf8_text(dir / "missing"));
        const auto missing = temp_folder();
        ASSERT_FALSE(missing.has_value());
        EXPECT_EQ(missing.error(), "no temporary folder: " + utf8_text(dir / "missing") + " does not exist");
    }
    EXPECT_GT(system_clock_seconds(), 1'700'000'000);
}

}  // namespace
}  // namespace rv
