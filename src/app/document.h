#pragma once
// The edit state kept with each open trace: undo and redo stacks, display
// name, revisions, where the trace came from, and the measurements its views
// show, kept between frames.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "core/fileio/file_info.h"
#include "core/measure/measure_cache.h"
#include "core/model/trace.h"

namespace rv {

// Most undo entries kept per trace; older ones are dropped.
inline constexpr std::size_t UNDO_LIMIT = 50;

enum class DocumentOrigin : std::uint8_t {
    New = 0,      // made in the program; always counts as modified; saved through Save as
    Own = 1,      // a .sor file carrying our marker, or any trace once saved; saved in place
    Foreign = 2,  // any other file; never written in place
};

// A copy of the whole trace before an edit. The sample buffer and the file bytes
// are shared with the trace until either side changes them, so a snapshot of an
// edit that leaves the samples alone costs no sample memory.
struct UndoEntry {
    Trace trace;
    std::string label;  // names the edit, e.g. "Delete event"
    std::uint64_t revision = 0;
};

struct Document {
    std::deque<UndoEntry> undo;  // oldest first, at most UNDO_LIMIT after a push
    std::deque<UndoEntry> redo;  // oldest first
    std::optional<std::string> display_name;
    std::uint64_t revision = 1;
    std::uint64_t revision_counter = 1;
    std::uint64_t saved_revision = 1;
    DocumentOrigin origin = DocumentOrigin::New;
    // The one file this trace may be written to in place: the path it was opened
    // from as our own file, or last saved to. Undo can bring back an older path
    // (say, the vendor file before a Save as); that path is not written in place.
    std::optional<std::string> own_path;
    // The file the trace was opened from. With the trace's path it names the
    // files the trace came from: when such a file is not one of ours (a vendor
    // file), no save writes over it.
    std::optional<std::string> read_from;
    // The file at own_path as this program last read or wrote it: a save in
    // place asks before it replaces a file that stands otherwise on disk now.
    std::optional<FileStamp> disk_stamp;
    // The level summary the graph draws from and the end-to-end measurement the
    // parameter panel shows; each measured again on the first read after the
    // trace changed what it is measured from (an edit, undo, redo).
    MeasureCache measures;

    // The next revision number: one more than the counter, skipping 0 after wrapping.
    std::uint64_t next_revision();
    // Pushes onto the undo stack, dropping the oldest entries beyond UNDO_LIMIT.
    void push_undo(UndoEntry entry);
};

// An open trace with its document: what the trace list holds, one record per
// trace, so that a trace never stands without its edit state.
struct OpenTrace {
    Trace trace;
    Document document;
};

}  // namespace rv
