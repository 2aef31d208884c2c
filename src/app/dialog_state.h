#pragma once
// The states of the dialogs that the application object keeps between frames.
// Plain data: the dialogs edit them, the edits read them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rv {

// The modal dialogs, in stacking order: each later one lies above the earlier
// ones. A notice lies above every dialog but the unsaved-changes prompt, which
// the system's close request can raise while a notice is up: it must be seen
// and answered on top. Whatever is asked of every dialog (is it open, show it,
// its frame) is a switch over the kind, so that a kind added here and not
// handled there does not build.
enum class DialogKind : std::uint8_t {
    Create,
    Settings,
    Event,
    Params,
    Attenuation,
    Trim,
    Noise,
    About,
    Rename,
    Overwrite,
    Notice,
    Unsaved,
};

inline constexpr auto ALL_DIALOGS = std::to_array<DialogKind>({
    DialogKind::Create,
    DialogKind::Settings,
    DialogKind::Event,
    DialogKind::Params,
    DialogKind::Attenuation,
    DialogKind::Trim,
    DialogKind::Noise,
    DialogKind::About,
    DialogKind::Rename,
    DialogKind::Overwrite,
    DialogKind::Notice,
    DialogKind::Unsaved,
});

// Whether the dialog holds values typed into it that are not yet an edit (or
// not yet the settings): closing the program with it open loses them.
constexpr bool holds_typed_values(DialogKind kind) {
    switch (kind) {
        case DialogKind::Create:
        case DialogKind::Settings:
        case DialogKind::Event:
        case DialogKind::Params:
        case DialogKind::Attenuation:
        case DialogKind::Trim:
        case DialogKind::Noise:
        case DialogKind::Rename:
            return true;
        case DialogKind::About:
        case DialogKind::Unsaved:
        case DialogKind::Overwrite:
        case DialogKind::Notice:
            return false;
    }
    return false;
}

// Which event dialog is open: picks its title, fields and edit.
enum class EventDialogMode : std::uint8_t { Add = 0, Properties = 1, CorrectSplice = 2, CorrectReflection = 3 };

struct EventDialog {
    std::optional<std::size_t> target;  // index into the selected trace's events
    std::string comment;
    double position_m = 0.0;  // metres from the start of the trace
    double loss_db = 0.0;
    double reflectance_db = -40.0;
    bool open = false;
    bool reflective = false;
    EventDialogMode mode = EventDialogMode::Add;
};

// The Rename dialog: the edited name and the trace it renames.
struct RenameDialog {
    std::string name;
    std::size_t trace = 0;
};

// The Settings dialog's tab, kept between openings.
enum class SettingsTab : std::uint8_t { View = 0, Events = 1, Report = 2, Otdr = 3 };

}  // namespace rv

namespace rv {

// The Create-trace dialog's tab.
enum class CreateTraceTab : std::uint8_t { Main = 0, Parameters = 1, Additional = 2 };

}  // namespace rv
