/*
 * Holds the command table and works out, from the app's present state, whether a menu item is
 * enabled and what it is called. Both questions start at the command's table row; undo and redo
 * then look into the selected trace's document, so their answers change with the selection.
 * Nothing here runs a command or changes the app.
 */
#include "src/app/commands.h"

#include <fmt/format.h>

#include "src/app/viewer_app.h"

namespace rv {

namespace {
using E = CommandEnable;
using C = Command;
}  // namespace

// Rows must stand in the order of the Command values, because command_info indexes by value and
// does not compare the command field. A row out of place would give its neighbours the wrong label
// and enable rule. The shortcut column is display text: the keys are bound in SHORTCUTS, so an
// edit here rebinds nothing.
const std::array<CommandInfo, COMMAND_COUNT> COMMANDS = {{
    {C::CreateTrace, "CreateTrace", "Create trace", "", E::Always},
    {C::Undo, "Undo", "Undo", "Ctrl+Z", E::UndoAvailable},
    {C::Redo, "Redo", "Redo", "Ctrl+Y / Ctrl+Shift+Z", E::RedoAvailable},
    {C::SelectAllTraces, "SelectAllTraces", "Select all traces", "Ctrl+A", E::AnyTrace},
    {C::OpenTrace, "OpenTrace", "Open trace", "", E::Always},
    {C::OpenPath, "OpenPath", "Recent", "", E::Always},
    {C::CloneTrace, "CloneTrace", "Clone trace", "", E::Always},
    {C::CreateReverseTrace, "CreateReverseTrace", "Create reverse trace", "", E::Always},
    {C::OpenReverseTrace, "OpenReverseTrace", "Open reverse trace", "", E::Always},
    {C::OpenReversedTracesFromFolder, "OpenReversedTracesFromFolder", "Open reversed traces from folder", "",
     E::Always},
    {C::Save, "Save", "Save", "", E::Always},
    {C::SaveAs, "SaveAs", "Save as", "", E::Always},
    {C::SaveAllToFolder, "SaveAllToFolder", "Save all to folder", "", E::Always},
    {C::Print, "Print", "Print", "", E::Always},
    {C::CloseTrace, "CloseTrace", "Close trace", "", E::Always},
    {C::CloseAll, "CloseAll", "Close all", "", E::Always},
    {C::Exit, "Exit", "Exit", "", E::Always},
    {C::ZoomIn, "ZoomIn", "Zoom In", "", E::Always},
    {C::ZoomOut, "ZoomOut", "Zoom Out", "", E::Always},
    {C::Zoom1To1, "Zoom1To1", "Zoom 1:1", "", E::Always},
    {C::AddEvent, "AddEvent", "Add Event", "", E::Always},
    {C::DeleteEvent, "DeleteEvent", "Delete Event", "", E::Always},
    {C::EventProperties, "EventProperties", "Properties", "", E::Always},
    {C::CorrectSplice, "CorrectSplice", "Correct splice", "", E::Always},
    {C::CorrectReflection, "CorrectReflection", "Correct reflection", "", E::Always},
    {C::ChangeAttenuation, "ChangeAttenuation", "Change attenuation", "", E::Always},
    {C::SetBeginOfFiber, "SetBeginOfFiber", "Set begin of fiber", "", E::Always},
    {C::SetEndOfFiber, "SetEndOfFiber", "Set end of fiber", "", E::Always},
    {C::ReportExcel, "ReportExcel", "Report in Excel format", "", E::Always},
    {C::ExportPdf, "ExportPdf", "Export PDF", "", E::Always},
    {C::ReportAllXlsx, "ReportAllXlsx", "Report on all traces in xlsx", "", E::Always},
    {C::ReportAllPdf, "ReportAllPdf", "Report on all traces in PDF", "", E::Always},
    {C::DetailReport, "DetailReport", "Detail report", "", E::Always},
    {C::NoiseReduction, "NoiseReduction", "Noise Reduct", "", E::Always},
    {C::ChangeParams, "ChangeParams", "Change Params", "", E::Always},
    {C::TrimTrace, "TrimTrace", "Trimming trace", "", E::Always},
    {C::DoubleResolution, "DoubleResolution", "Double the resolution", "", E::Always},
    {C::OpenSettings, "OpenSettings", "Settings", "", E::Always},
    {C::About, "About", "About RoreVIVI", "", E::Always},
}};

// Save has the value 10 and so gets row 10, counted from zero. The index is unchecked: c must be
// one of the enumerators.
const CommandInfo& command_info(Command c) { return COMMANDS[static_cast<std::size_t>(c)]; }

namespace {

// The selected trace's document, when the selection names one.
const Document* selected_document(const ViewerApp& app) {
    // Null when no trace is selected, which both callers must test before they touch the undo or
    // redo entries.
    const OpenTrace* shown = app.current_open_trace();
    return shown ? &shown->document : nullptr;
}

}  // namespace

// Undo and redo need a selected trace with an entry of that kind, while AnyTrace looks only at the
// list and holds without a selection.
bool command_enabled(const ViewerApp& app, Command c) {
    switch (command_info(c).enable) {
        case CommandEnable::Always:
            return true;
        case CommandEnable::UndoAvailable: {
            const Document* doc = selected_document(app);
            return doc != nullptr && !doc->undo.empty();
        }
        case CommandEnable::RedoAvailable: {
            const Document* doc = selected_document(app);
            return doc != nullptr && !doc->redo.empty();
        }
        case CommandEnable::AnyTrace:
            return !app.traces.empty();
    }
    // Reached only if a row carries a value outside the enumeration; such a command counts as
    // enabled.
    return true;
}

std::string command_menu_label(const ViewerApp& app, Command c) {
    const Document* doc = selected_document(app);
    // The newest entry is at the back, so one labelled "Trim" on top gives "Undo: Trim". The back
    // is read only after the empty test, as an empty list has none.
    if (c == Command::Undo && doc != nullptr && !doc->undo.empty()) return fmt::format("Undo: {}", doc->undo.back().label);
    if (c == Command::Redo && doc != nullptr && !doc->redo.empty()) return fmt::format("Redo: {}", doc->redo.back().label);
    return std::string(command_info(c).label);
}

}  // namespace rv
