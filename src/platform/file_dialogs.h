#pragma once
// Native file dialogs: open one file, save one file, pick a folder. The program
// uses them through this interface; tests hand the application a scripted one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace rv {

// A named filter; an extension "*" stands for every file. The native dialogs
// match the extensions in any letter case ("sor" lists TRACE001.SOR too).
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

// The chosen path, nothing when the user cancelled, or a failure message when no
// dialog could be shown at all.
using DialogResult = Result<std::optional<std::string>>;

// The status text when neither zenity nor kdialog can be found.
inline constexpr const char* NO_FILE_DIALOG_MESSAGE =
    "No file dialog is available: install zenity or kdialog.";

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Asks for an existing file; no start folder.
    virtual DialogResult open_file(const std::string& title, const std::vector<FileFilter>& filters) = 0;
    // Asks for a file to write, proposing suggested_name in start_folder (empty: none).
    virtual DialogResult save_file(const std::string& title, const std::string& suggested_name,
                                   const FileFilter& filter, const std::string& start_folder) = 0;
    // Asks for a folder, opening in start_folder (empty: none).
    virtual DialogResult pick_folder(const std::string& title, const std::string& start_folder) = 0;
};

// zenity, else kdialog, looked up in search_path (a PATH-style list; by default
// the PATH of the environment at each call). The helper is started with an
// argument vector, never through a shell, and its standard output is the path.
// On Windows the system's common item dialogs, owned by the main window
// (src/platform/native_dialog.h); search_path is not used.
std::unique_ptr<FileDialogs> make_native_file_dialogs(std::optional<std::string> search_path = std::nullopt);

// The first executable file called `name` in a PATH-style list; none when absent.
// The Linux dialogs' lookup: not built for Windows.
std::optional<std::string> find_on_path(const std::string& name, const std::string& search_path);

}  // namespace rv
