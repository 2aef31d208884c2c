#pragma once
// What the trace sidebar asks for, and the application operations that carry it
// out: select, rename, duplicate, edit the parameters, save, save as, save all.
#include <cstddef>
#include <cstdint>
#include <string>

namespace rv {

struct ViewerApp;

// What the sidebar asks for in one frame. Every kind but SaveAll names a trace
// by its list position in `index` (0 for SaveAll).
struct SidebarAction {
    enum class Kind : std::uint8_t {
        Select = 0,
        Rename = 1,
        Duplicate = 2,
        EditParameters = 3,
        Save = 4,
        SaveAs = 5,
        SaveAll = 6,
    };
    Kind kind = Kind::Select;
    std::size_t index = 0;

    friend bool operator==(const SidebarAction&, const SidebarAction&) = default;
};

// The name Duplicate gives a copy of trace i: "{stem}-copy.{ext}", or
// "{stem}-copy{k}.{ext}" with k = 2, 3, ... while an open trace's display name
// equals it (ASCII case ignored). Stem "trace" and extension "sor" stand in
// for a name without them.
std::string duplicate_name(const ViewerApp& app, std::size_t i);

// Adds a detached copy of trace i under duplicate_name, selects it, resets the
// view and reports "Duplicated trace: {}". Nothing when i names no trace.
void duplicate_trace(ViewerApp& app, std::size_t i);

// Carries out what the trace sidebar asked for. Rename, Duplicate and
// EditParameters with an index past the list do nothing; Select and the saves
// leave that check to select_trace and the save operations.
void apply_sidebar_action(ViewerApp& app, const SidebarAction& action);

}  // namespace rv
