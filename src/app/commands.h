#pragma once
// The commands of the main window and the one table that describes them. Menus,
// toolbar and keyboard produce a CommandRequest; handle_command carries it out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rv {

struct ViewerApp;

// Every request of the main window that is more than a change of what is shown.
// The values are fixed, numbered in this order; only OpenPath carries data
// (CommandRequest::path).
enum class Command : std::uint8_t {
    CreateTrace = 0,
    Undo = 1,
    Redo = 2,
    SelectAllTraces = 3,
    OpenTrace = 4,
    OpenPath = 5,
    CloneTrace = 6,
    CreateReverseTrace = 7,
    OpenReverseTrace = 8,
    OpenReversedTracesFromFolder = 9,
    Save = 10,
    SaveAs = 11,
    SaveAllToFolder = 12,
    Print = 13,
    CloseTrace = 14,
    CloseAll = 15,
    Exit = 16,
    ZoomIn = 17,
    ZoomOut = 18,
    Zoom1To1 = 19,
    AddEvent = 20,
    DeleteEvent = 21,
    EventProperties = 22,
    CorrectSplice = 23,
    CorrectReflection = 24,
    ChangeAttenuation = 25,
    SetBeginOfFiber = 26,
    SetEndOfFiber = 27,
    ReportExcel = 28,
    ExportPdf = 29,
    ReportAllXlsx = 30,
    ReportAllPdf = 31,
    DetailReport = 32,
    NoiseReduction = 33,
    ChangeParams = 34,
    TrimTrace = 35,
    DoubleResolution = 36,
    OpenSettings = 37,
    About = 38,
};

inline constexpr std::size_t COMMAND_COUNT = static_cast<std::size_t>(Command::About) + 1;

// One command as produced by a control: the command and, for OpenPath only, the
// path of the recent file to open (empty for every other command). Converts
// implicitly from a plain Command: handle_command(app, Command::Save).
struct CommandRequest {
    Command command = Command::CreateTrace;
    std::string path;

    CommandRequest() = default;
    CommandRequest(Command c) : command(c) {}  // NOLINT(google-explicit-constructor)
    CommandRequest(Command c, std::string p) : command(c), path(std::move(p)) {}
    static CommandRequest open_path(std::string p) { return {Command::OpenPath, std::move(p)}; }
    friend bool operator==(const CommandRequest&, const CommandRequest&) = default;
};

// When the menu item of a command is enabled. Every command not listed with a
// rule is always enabled and checks its own preconditions when it runs.
enum class CommandEnable : std::uint8_t {
    Always = 0,
    UndoAvailable = 1,  // the selected trace's document has an undo entry
    RedoAvailable = 2,  // ... a redo entry
    AnyTrace = 3,       // at least one trace is open
};

struct CommandInfo {
    Command command;
    std::string_view name;      // "SelectAllTraces", as in the enumeration
    std::string_view label;     // menu label ("Select all traces"); Undo/Redo see command_menu_label
    std::string_view shortcut;  // text shown right-aligned in the menu item; empty for none
    CommandEnable enable;
};

// The table, indexed by the command's value.
extern const std::array<CommandInfo, COMMAND_COUNT> COMMANDS;

// The table row of c.
const CommandInfo& command_info(Command c);

// The logical keys the keyboard shortcuts look at.
enum class ShortcutKey : std::uint8_t { Z, A, Y, O, N, S, P, W, Q, Digit0, Equal, Plus, Minus };
inline constexpr std::size_t SHORTCUT_KEY_COUNT = static_cast<std::size_t>(ShortcutKey::Minus) + 1;

// What a shortcut needs of a modifier: held, or either way.
enum class Held : std::uint8_t { Yes, Any };

// One keyboard shortcut: the key pressed in this frame with Ctrl and Shift as
// they must be held, and the command it gives.
struct ShortcutBinding {
    Held ctrl;
    Held shift;
    ShortcutKey key;
    Command command;
};

// The shortcuts in the order they are tried; the first that matches wins. With
// Ctrl: Z (Shift: Redo, else Undo), A, Y, O, N, Shift+S, S, P, Shift+W, W, Q, 0.
// Then, with or without Ctrl: "=", "+", "-" zoom. Alt alone is not looked at;
// with Ctrl it makes no shortcut (match_shortcut). A letter is the key the
// keyboard layout labels with it (src/platform/key_layout.h).
inline constexpr auto SHORTCUTS = std::to_array<ShortcutBinding>({
    {Held::Yes, Held::Yes, ShortcutKey::Z, Command::Redo},
    {Held::Yes, Held::Any, ShortcutKey::Z, Command::Undo},
    {Held::Yes, Held::Any, ShortcutKey::A, Command::SelectAllTraces},
    {Held::Yes, Held::Any, ShortcutKey::Y, Command::Redo},
    {Held::Yes, Held::Any, ShortcutKey::O, Command::OpenTrace},
    {Held::Yes, Held::Any, ShortcutKey::N, Command::CreateTrace},
    {Held::Yes, Held::Yes, ShortcutKey::S, Command::SaveAllToFolder},
    {Held::Yes, Held::Any, ShortcutKey::S, Command::Save},
    {Held::Yes, Held::Any, ShortcutKey::P, Command::Print},
    {Held::Yes, Held::Yes, ShortcutKey::W, Command::CloseAll},
    {Held::Yes, Held::Any, ShortcutKey::W, Command::CloseTrace},
    {Held::Yes, Held::Any, ShortcutKey::Q, Command::Exit},
    {Held::Yes, Held::Any, ShortcutKey::Digit0, Command::Zoom1To1},
    {Held::Any, Held::Any, ShortcutKey::Equal, Command::ZoomIn},
    {Held::Any, Held::Any, ShortcutKey::Plus, Command::ZoomIn},
    {Held::Any, Held::Any, ShortcutKey::Minus, Command::ZoomOut},
});

// Whether the menu item of c is enabled for the app's present state.
bool command_enabled(const ViewerApp& app, Command c);

// The menu label for the app's present state: "Undo: {}" / "Redo: {}" with the
// label of the newest undo / redo entry when there is one, otherwise the table's label.
std::string command_menu_label(const ViewerApp& app, Command c);

// Carries out one command at once, inside the frame: file dialogs block, every
// outcome the user should see goes to app.status. Commands whose precondition is
// missing set its fixed text and change nothing else.
void handle_command(ViewerApp& app, const CommandRequest& request);

// Fresh Create-trace form from the configured devices and the current trace (if
// any), opened on its Main tab.
void open_create_dialog(ViewerApp& app);

// What a written file handed to its associated program is: it words the
// status line when it cannot be opened.
enum class OpenedFile : std::uint8_t { Export, Print };

// Opens a written file with its associated program through app.services.open_with
// (an argument vector, never a shell), never waiting. When that fails at once,
// the status line says so now; an opener that ends with a failure later says
// so when collect_opened_files finds it: "Exported {path}, but it could not be
// opened: {why}", "Print report written to {path}, but it could not be
// opened: {why}".
void open_with_shell(ViewerApp& app, const std::string& path, OpenedFile kind);

// Collects, without waiting, the openers that have ended (every frame, so
// that none stays a zombie); each that failed says so in the status line.
void collect_opened_files(ViewerApp& app);

// Builds the report of a report command (ReportExcel, ExportPdf, ReportAllXlsx,
// ReportAllPdf, DetailReport) and writes it to path: "Exported {path}" and the
// file opened, or "Export failed: {reason}". The path is taken as it is.
void write_report(ViewerApp& app, Command command, const std::string& path);

}  // namespace rv
