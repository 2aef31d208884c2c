#pragma once
// What a Map-first file itself stores about where its events lie, read straight
// from its bytes: for tests that hold the program's reading against the file's
// own figures. Test code, no checks beyond what the real files need.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/bytes.h"

namespace rv::test {

struct StoredKeyEvent {
    std::uint32_t time = 0;  // 100 ps after the zero point (negative ones as two's complement)
    std::string code;        // the six characters
};

struct StoredEvents {
    std::vector<StoredKeyEvent> events;   // KeyEvents in file order; empty without the block
    std::int32_t user_offset = 0;         // GenParams
    std::int32_t front_panel_offset = 0;  // FxdParams
    double group_index = 0.0;             // FxdParams

    // The file's own end of fibre: the first event with an "E" code, else the last.
    std::optional<StoredKeyEvent> end() const;
    // A stored time as metres from the fibre's start: time x c / group index.
    double metres(std::uint32_t time) const;
};

// Nothing for a file that is not in the Map-first layout.
std::optional<StoredEvents> stored_events(ByteView file);

}  // namespace rv::test
