// The system's file dialogs, driven as a user would drive them: a second thread
// waits for the dialog, reads its title, file name and file types, types a name
// where asked, and presses the default button or Cancel. Needs a window system
// (under Wine an X display); without one the tests skip.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "core/fileio/fileio.h"
#include "core/fileio/utf8_path.h"
#include "core/fileio/win32_text.h"
#include "src/platform/file_dialogs.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

// What the driver saw of the dialog.
struct SeenDialog {
    std::string title;
    std::string file_name;           // the file name box as the dialog opened
    std::vector<std::string> types;  // the file-type list
    bool closed = false;             // it took the answer and went
};

std::string window_text(HWND h) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return win32::to_utf8(text);
}

std::string class_of(HWND h) {
    wchar_t name[64];
    return win32::to_utf8(std::wstring(name, static_cast<std::size_t>(::GetClassNameW(h, name, 64))));
}

// Every child window of `parent`, in the order the system lists them.
std::vector<HWND> children(HWND parent) {
    std::vector<HWND> out;
    ::EnumChildWindows(
        parent,
        [](HWND h, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// A visible top-level window of this process with that title.
HWND find_dialog(const std::string& title) {
    struct Search {
        std::wstring title;
        HWND found = nullptr;
    } search{win32::to_wide(title)};
    ::EnumWindows(
        [](HWND h, LPARAM p) {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            if (pid != ::GetCurrentProcessId() || !::IsWindowVisible(h)) return TRUE;
            wchar_t text[256];
            if (s->title != std::wstring(text, static_cast<std::size_t>(::GetWindowTextW(h, text, 256)))) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Drives the next dialog called `title` from its own thread: reads it, types
// `typed` into the file name box when given, then presses OK (or Cancel).
class DialogDriver {
public:
    DialogDriver(std::string title, std::optional<std::string> typed, bool cancel)
        : thread_([this, title = std::move(title), typed = std::move(typed), cancel] { drive(title, typed, cancel); }) {}
    ~DialogDriver() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // What was seen; none when no such dialog came up. Call after the dialog ended.
    std::optional<SeenDialog> seen() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return seen_;
    }

private:
    void drive(const std::string& title, const std::optional<std::string>& typed, bool cancel) {
        HWND dialog = nullptr;
        for (int k = 0; k < 1000 && !stop_ && dialog == nullptr; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            dialog = find_dialog(title);
        }
        if (dialog == nullptr) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let it settle
        SeenDialog seen{window_text(dialog), {}, {}, false};
        HWND name_box = nullptr;
        for (HWND h : children(dialog)) {
            const std::string cls = class_of(h);
            if (cls == "Edit" && name_box == nullptr && ::IsWindowVisible(h)) {
                name_box = h;
                seen.file_name = window_text(h);
            } else if (cls == "ComboBox" && seen.types.empty()) {
                const LRESULT n = ::SendMessageW(h, CB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < n; ++i) {
                    std::wstring item(static_cast<std::size_t>(::SendMessageW(h, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
                    ::SendMessageW(h, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
                    item.resize(item.size() - 1);
                    seen.types.push_back(win32::to_utf8(item));
                }
            }
        }
        if (typed && name_box != nullptr)
            ::SendMessageW(name_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::to_wide(*typed).c_str()));
        ::PostMessageW(dialog, WM_COMMAND, cancel ? IDCANCEL : IDOK, 0);
        // A dialog that does not take the answer is cancelled, so that the test
        // fails instead of waiting for ever.
        for (int k = 0; k < 250 && ::IsWindow(dialog) && ::IsWindowVisible(dialog); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        seen.closed = !::IsWindow(dialog) || !::IsWindowVisible(dialog);
        if (!seen.closed) ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        seen_ = seen;
    }

    std::atomic<bool> stop_{false};
    std::optional<SeenDialog> seen_;
    std::thread thread_;
};

// The dialog's answer, or a skip when this system shows no dialogs.
#define SHOWN_OR_SKIP(result)                                                                        \
    do {                                                                                             \
        if (!(result).has_value()) GTEST_SKIP() << "no file dialog here: " << (result).error();     \
    } while (false)

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = utf8_text(test::temp_dir("dialogs")) + "\\\xce\xa9 \xe2\x82\xac";  // "Ω €"
        fs::create_directory(utf8_path(folder));
    }
    std::unique_ptr<FileDialogs> dialogs = make_native_file_dialogs();
    std::string folder;
};

TEST_F(FileDialogsTest, SaveShowsTitleNameAndTypeAndOpensInTheStartFolder) {
    DialogDriver driver("Save as SOR", std::nullopt, false);
    const DialogResult r = dialogs->save_file("Save as SOR", "route-edited caf\xc3\xa9.sor", {"SOR traces", {"sor"}},
                                              folder);
    SHOWN_OR_SKIP(r);
    const auto seen = driver.seen();
    ASSERT_TRUE(seen.has_value()) << "no dialog called \"Save as SOR\" came up";
    EXPECT_TRUE(seen->closed);
    EXPECT_EQ(seen->title, "Save as SOR");
    EXPECT_EQ(seen->file_name, "route-edited caf\xc3\xa9.sor");
    ASSERT_FALSE(seen->types.empty());
    EXPECT_EQ(seen->types.front().rfind("SOR traces", 0), 0u) << seen->types.front();
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ(**r, folder + "\\route-edited caf\xc3\xa9.sor");
}

TEST_F(FileDialogsTest, ANameTypedWithoutExtensionGetsTheFiltersOne) {
    DialogDriver driver("Export PDF", "report \xe2\x82\xac", false);
    const DialogResult r = dialogs->save_file("Export PDF", "report.pdf", {"PDF document", {"pdf"}}, folder);
    SHOWN_OR_SKIP(r);
    const auto seen = driver.seen();
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->closed);
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ(**r, folder + "\\report \xe2\x82\xac.pdf");
}

TEST_F(FileDialogsTest, OpenListsTheFiltersAndGivesTheChosenFile) {
    const std::string file = folder + "\\TRACE001.SOR";
    ASSERT_TRUE(write_file_atomic(file, std::string("x")));
    DialogDriver driver("Open OTDR trace", file, false);
    const DialogResult r = dialogs->open_file(
        "Open OTDR trace", {{"OTDR traces", {"sor", "trc", "msor", "csor", "tst"}}, {"All files", {"*"}}});
    SHOWN_OR_SKIP(r);
    const auto seen = driver.seen();
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->closed);
    EXPECT_EQ(seen->title, "Open OTDR trace");
    ASSERT_EQ(seen->types.size(), 2u);
    EXPECT_EQ(seen->types[0].rfind("OTDR traces", 0), 0u) << seen->types[0];
    EXPECT_EQ(seen->types[1].rfind("All files", 0), 0u) << seen->types[1];
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ(**r, file);
}

// "." typed into the name box is the folder the dialog shows.
TEST_F(FileDialogsTest, FolderPickerOpensInTheStartFolder) {
    DialogDriver driver("Save new traces to folder", ".", false);
    const DialogResult r = dialogs->pick_folder("Save new traces to folder", folder);
    SHOWN_OR_SKIP(r);
    const auto seen = driver.seen();
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->closed);
    EXPECT_TRUE(seen->types.empty());
    ASSERT_TRUE(r->has_value());
    EXPECT_TRUE(fs::equivalent(utf8_path(**r), utf8_path(folder))) << **r;
}

TEST_F(FileDialogsTest, CancelGivesNothing) {
    DialogDriver driver("Open reverse traces from folder", std::nullopt, true);
    const DialogResult r = dialogs->pick_folder("Open reverse traces from folder", folder);
    SHOWN_OR_SKIP(r);
    const auto seen = driver.seen();
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->closed);
    EXPECT_FALSE(r->has_value());
}

}  // namespace
}  // namespace rv
