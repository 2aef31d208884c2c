#pragma once
// Results of Save and Save as, and the plan of Save all with its overwrite prompt.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/app/close.h"
#include "src/app/commands.h"

namespace rv {

enum class SaveOutcome : std::uint8_t {
    Done = 0,       // written, or nothing needed writing
    Cancelled = 1,  // the user cancelled the file dialog
    Failed = 2,     // the write failed or was refused; a notice says why
    Pending = 3,    // the overwrite prompt asks first; its answer finishes the save
};

// One planned save of Save all.
struct SaveTarget {
    std::size_t trace = 0;
    std::string path;

    friend bool operator==(const SaveTarget&, const SaveTarget&) = default;
};

// One report waiting to be written to a path the file dialog did not ask about.
struct ReportTarget {
    Command command = Command::ExportPdf;  // one of the report commands
    std::string path;

    friend bool operator==(const ReportTarget&, const ReportTarget&) = default;
};

// Save all waiting for the user to confirm overwriting existing files or files
// that changed on disk since they were read or written; one Save or Save as
// waiting the same way (a name that only took its ".sor" extension after the
// file dialog, which asked about the name typed and not about the file that
// will be written; a file of ours changed on disk); or one report whose name
// took the filter's extension after the dialog.
struct OverwritePrompt {
    std::optional<CloseKind> waiting_close;  // carried out once every save succeeded
    std::size_t close_trace = 0;             // the trace index for the waiting close
    std::vector<SaveTarget> in_place;
    std::vector<SaveTarget> folder;
    std::vector<std::string> existing;  // targets whose file exists, in plan order
    bool single = false;                // one Save or Save as: its one target in `in_place` or `folder`
    std::vector<std::string> changed = {};  // in-place targets whose file changed on disk, in plan order
    std::optional<ReportTarget> report = std::nullopt;  // one report: written on Overwrite instead of any save

    friend bool operator==(const OverwritePrompt&, const OverwritePrompt&) = default;
};

// One step over targets from position pos: the path of the next target whose
// file exists (pos moves past it), or none at the end.
std::optional<std::string> next_existing_target(const std::vector<SaveTarget>& targets, std::size_t& pos);

// Text held in the Notice when a vendor file's blocks cannot be written back.
inline constexpr const char* VENDOR_BLOCK_REFUSAL =
    "this vendor SOR file can be read but not written yet: saving it would drop its proprietary "
    "block. Export to XLSX/PDF instead, or keep editing the original in the vendor tool.";

// Why a save must not write over the file a trace came from, when that file is
// not one of ours (a vendor file whose own data our writer would drop).
inline constexpr const char* VENDOR_SOURCE_REFUSAL = "it is the vendor file this trace came from";

}  // namespace rv
