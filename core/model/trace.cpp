/*
 * Copies a trace without its file bytes, compares traces by value, and looks up the fibre's end,
 * the kind names and single samples without reading outside the buffer.
 */
#include "core/model/trace.h"

namespace rv {

Trace Trace::detached_copy() const {
    Trace copy = *this;
    // Drops only the copy's reference; the source trace keeps its bytes.
    copy.file_bytes.reset();
    copy.modified = true;
    return copy;
}

std::uint64_t Trace::end_of_fiber_index() const {
    const std::uint64_t n = samples.size();
    // Without this, n - 1 would wrap around to a huge index.
    if (n == 0) return 0;
    for (const TraceEvent& e : events) {
        // With 2000 samples, an End event at 2500 gives 1999.
        if (e.kind == EventKind::End) return e.sample_index < n ? e.sample_index : n - 1;
    }
    return n - 1;
}

bool operator==(const Trace& a, const Trace& b) {
    // The pointer test settles shared or absent bytes before any byte-by-byte comparison.
    const bool bytes_equal = (a.file_bytes == b.file_bytes) ||
                             (a.file_bytes && b.file_bytes && *a.file_bytes == *b.file_bytes);
    return a.header == b.header && a.samples == b.samples && a.events == b.events && a.zero == b.zero &&
           a.format == b.format && a.path == b.path && bytes_equal &&
           a.list_index == b.list_index && a.modified == b.modified &&
           a.checksum_verified == b.checksum_verified;
}

std::string_view event_kind_key(EventKind kind) {
    switch (kind) {
        case EventKind::Start: return "start";
        case EventKind::Splice: return "splice";
        case EventKind::Reflective: return "reflective";
        case EventKind::End: return "end";
        case EventKind::Other: return "other";
    }
    return "other";
}

std::optional<double> sample_at(const Samples& samples, std::int64_t index) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= samples.size()) return std::nullopt;
    return samples[static_cast<std::size_t>(index)];
}

}  // namespace rv
