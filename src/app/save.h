#pragma once
// Results of Save and Save as, and the plan of Save all with its overwrite prompt.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/app/close.h"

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

// Save all waiting for the user to confirm overwriting existing files, or one
// Save as whose name only took its ".sor" extension after the file dialog (the
// dialog asked about the name typed, not about the file that will be written).
struct OverwritePrompt {
    std::optional<CloseKind> waiting_close;  // carried out once every save succeeded
    std::size_t close_trace = 0;             // the trace index for the waiting close
    std::vector<SaveTarget> in_place;
    std::vector<SaveTarget> folder;
    std::vector<std::string> existing;  // folder targets whose file exists, in plan order
    bool save_as = false;               // one Save as: `folder` holds its one target

    friend bool operator==(const OverwritePrompt&, const OverwritePrompt&) = default;
};

// One step over targets from position pos: the path of the next target whose
// file exists (pos moves past it), or none at the end.
std::optional<std::string> next_existing_target(const std::vector<SaveTarget>& targets, std::size_t& pos);

// Text held in the Notice when a vendor file's blocks cannot be written back.
inline constexpr const char* VENDOR_BLOCK_REFUSAL =
    "this vendor SOR file can be read but not written yet: saving it would drop its proprietary "
    "block. Export to XLSX/PDF instead, or keep editing the original in the vendor tool.";

}  // namespace rv
