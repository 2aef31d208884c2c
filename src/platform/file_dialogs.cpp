/*
 * Shows the open, save and folder dialogs by running zenity or kdialog as a child process. Each
 * request looks the helper up afresh, builds its argument vector in that helper's own syntax,
 * inserts the parent window and passes the vector to the common run step. That step turns the
 * child's exit status and captured output into a path, a cancel or a failure. The options must be
 * complete before the parent window is inserted, because the place of insertion depends on how the
 * vector is laid out.
 */
#include "src/platform/file_dialogs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/text.h"
#include "src/platform/native_dialog.h"
#include "src/platform/spawn.h"

namespace rv {

std::optional<std::string> find_on_path(const std::string& name, const std::string& search_path) {
    std::size_t start = 0;
    // The bound is inclusive so that an empty last entry still gets its turn: "/a:" tries
    // "/a/name", then "./name". An empty entry stands for the current directory, and an empty list
    // counts as one such entry.
    while (start <= search_path.size()) {
        std::size_t end = search_path.find(':', start);
        if (end == std::string::npos) end = search_path.size();
        std::string candidate = end > start ? search_path.substr(start, end - start) : std::string(".");
        candidate += '/';
        candidate += name;
        struct stat st {};
        // Directories usually carry the execute bit too, so the access check alone would accept a
        // folder called `name`.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

namespace {

enum class Helper { Zenity, Kdialog };

// A positional argument that begins with "-" would be read as an option.
std::string as_positional(std::string path) {
    // A leading "./" names the same file and hides the dash: "-x.sor" becomes "./-x.sor". Absolute
    // paths and empty strings pass through unchanged.
    if (path.empty() || path[0] != '-') return path;
    std::string out = "./";
    out += path;
    return out;
}

// An empty folder gives the bare name, without a slash that would move it to the root. An empty
// name gives the folder with exactly one slash added if it had none, which pick_folder relies on.
std::string join_folder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Both helpers match patterns by letter case; each ASCII letter of an
// extension becomes a bracket of its two cases, so "sor" gives "*.[sS][oO][rR]"
// and TRACE001.SOR is listed too.
std::string any_case(const std::string& ext) {
    const std::string lower = ascii_lower(ext);
    const std::string upper = ascii_upper(ext);
    std::string out;
    for (std::size_t k = 0; k < ext.size(); ++k) {
        // Digits and other characters without case are the same in both strings and stay bare:
        // "7z" gives "7[zZ]".
        if (lower[k] == upper[k]) {
            out += ext[k];
        } else {
            out += {'[', lower[k], upper[k], ']'};
        }
    }
    return out;
}

// One pattern for each extension, joined by `separator`: "sor" and "*" with a space give
// "*.[sS][oO][rR] *". The wildcard gets no dot, since "*.*" would leave out names without one.
std::string patterns(const FileFilter& f, const char* separator) {
    std::string out;
    for (const std::string& ext : f.extensions) {
        if (!out.empty()) out += separator;
        out += "*";
        if (ext != "*") {
            out += ".";
            out += any_case(ext);
        }
    }
    return out;
}

// Once the window exists, the helper is told it as its parent (its X window
// id, in decimal) so that it stays above it: zenity as a modal dialog of it,
// at the end of its options; kdialog among its options, before the command.
void attach_to_window(std::vector<std::string>& argv, Helper helper) {
    const auto id = reinterpret_cast<std::uintptr_t>(native_dialog_owner());
    // Without an owner window the arguments stay as they are and the helper opens as an
    // independent window.
    if (id == 0) return;
    if (helper == Helper::Zenity) {
        argv.insert(argv.end(), {"--modal", "--attach=" + std::to_string(id)});
    } else {
        // argv holds the program, "--title" and the title, then the command.
        argv.insert(argv.begin() + std::min<std::size_t>(3, argv.size()), {"--attach", std::to_string(id)});
    }
}

// The two syntaxes for one filter: zenity takes the name, a bar and the patterns, kdialog the name
// with the patterns in parentheses.
std::string zenity_filter(const FileFilter& f) { return f.name + " | " + patterns(f, " "); }
std::string kdialog_filter(const FileFilter& f) { return f.name + " (" + patterns(f, " ") + ")"; }

class NativeFileDialogs final : public FileDialogs {
public:
    explicit NativeFileDialogs(std::optional<std::string> search_path) : search_path_(std::move(search_path)) {}

    DialogResult open_file(const std::string& title, const std::vector<FileFilter>& filters) override {
        auto helper = find_helper();
        if (!helper) return fail(NO_FILE_DIALOG_MESSAGE);
        std::vector<std::string> argv{helper->second};
        if (helper->first == Helper::Zenity) {
            argv.insert(argv.end(), {"--file-selection", std::string("--title=").append(title)});
            // zenity takes one option for each filter, while kdialog below wants all of them in a
            // single argument, one to a line.
            for (const FileFilter& f : filters) argv.push_back("--file-filter=" + zenity_filter(f));
        } else {
            std::string all;
            for (const FileFilter& f : filters) {
                if (!all.empty()) all += "\n";
                all += kdialog_filter(f);
            }
            argv.insert(argv.end(), {"--title", title, "--getopenfilename", ".", all});
        }
        attach_to_window(argv, helper->first);
        return run(argv);
    }

    DialogResult save_file(const std::string& title, const std::string& suggested_name, const FileFilter& filter,
                           const std::string& start_folder) override {
        auto helper = find_helper();
        if (!helper) return fail(NO_FILE_DIALOG_MESSAGE);
        // With an empty start folder this is the bare suggested name, which the helper resolves
        // against the directory it inherits.
        const std::string proposal = join_folder(start_folder, suggested_name);
        std::vector<std::string> argv{helper->second};
        if (helper->first == Helper::Zenity) {
            argv.insert(argv.end(), {"--file-selection", "--save", "--confirm-overwrite", "--title=" + title,
                                     "--filename=" + proposal, "--file-filter=" + zenity_filter(filter)});
        } else {
            // kdialog reads the proposal as a positional argument, so it needs the guard against a
            // leading dash; zenity's is joined to its option and does not.
            argv.insert(argv.end(),
                        {"--title", title, "--getsavefilename", as_positional(proposal), kdialog_filter(filter)});
        }
        attach_to_window(argv, helper->first);
        return run(argv);
    }

    DialogResult pick_folder(const std::string& title, const std::string& start_folder) override {
        auto helper = find_helper();
        if (!helper) return fail(NO_FILE_DIALOG_MESSAGE);
        std::vector<std::string> argv{helper->second};
        if (helper->first == Helper::Zenity) {
            argv.insert(argv.end(), {"--file-selection", "--directory", "--title=" + title});
            // Joining with an empty name ends the path in a slash, so zenity opens inside the
            // folder instead of selecting it in its parent.
            if (!start_folder.empty()) argv.push_back("--filename=" + join_folder(start_folder, ""));
        } else {
            argv.insert(argv.end(), {"--title", title, "--getexistingdirectory",
                                     as_positional(start_folder.empty() ? "." : start_folder)});
        }
        attach_to_window(argv, helper->first);
        return run(argv);
    }

private:
    // zenity wins wherever it stands in the list, since the whole list is searched for it before
    // kdialog is tried. Without a fixed search path the environment is read at each call, so a
    // helper installed while the program runs is found by the next dialog.
    std::optional<std::pair<Helper, std::string>> find_helper() const {
        std::string path;
        if (search_path_) {
            path = *search_path_;
        } else if (const char* env = std::getenv("PATH")) {
            path = env;
        }
        if (auto z = find_on_path("zenity", path)) return std::pair{Helper::Zenity, *z};
        if (auto k = find_on_path("kdialog", path)) return std::pair{Helper::Kdialog, *k};
        return std::nullopt;
    }

    // The window goes on answering the system while the helper is up.
    static DialogResult run(const std::vector<std::string>& argv) {
        // Lives until every return below, so the dialog counts as up for the whole run of the
        // helper.
        const NativeDialogScope up;
        std::function<void(pid_t)> waiting;
        // With no wait function set, `waiting` stays empty and run_and_capture gets no callback.
        if (const NativeDialogWait& wait = native_dialog_wait()) waiting = [&wait](pid_t child) { wait(child); };
        auto out = run_and_capture(argv, waiting);
        // No result means the helper could not be run, which is reported as a failure; a helper
        // that ran and gave no path is a cancel.
        if (!out) return fail(NO_FILE_DIALOG_MESSAGE);
        // Both helpers exit with 0 and print the path on a line when a choice was
        // made; any other end is a cancel.
        if (out->exit_status != 0) return std::optional<std::string>{};
        // The line end printed after the path is stripped, as it would otherwise become part of
        // the file name. Line feeds inside the path are kept.
        std::string path = std::move(out->out);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        if (path.empty()) return std::optional<std::string>{};
        return std::optional<std::string>{std::move(path)};
    }

    std::optional<std::string> search_path_;
};

}  // namespace

std::unique_ptr<FileDialogs> make_native_file_dialogs(std::optional<std::string> search_path) {
    return std::make_unique<NativeFileDialogs>(std::move(search_path));
}

}  // namespace rv
