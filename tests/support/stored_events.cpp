/*
 * Reads a few figures straight out of a file's blocks by byte offset, with locate_sor_blocks
 * supplying the block table. GenParams, FxdParams and KeyEvents are each entered behind their
 * block name, and strings or lists of varying length are stepped over to reach what follows. The
 * group index gathered on the way is what metres later divides by.
 */
#include "tests/support/stored_events.h"

#include "core/mapfirst/map.h"
#include "core/model/speed_of_light.h"

namespace rv::test {

std::optional<StoredKeyEvent> StoredEvents::end() const {
    for (const StoredKeyEvent& e : events) {
        if (e.code.size() > 1 && e.code[1] == 'E') return e;
    }
    if (events.empty()) return std::nullopt;
    return events.back();
}

double StoredEvents::metres(std::uint32_t time) const {
    // Made signed before scaling, so 0xFFFFFFFF counts as -1. Then 10000 units are 1 microsecond,
    // about 200 m at a group index of 1.5.
    const double signed_time = static_cast<std::int32_t>(time);
    return signed_time * 1e-4 * LIGHT_M_PER_NS / group_index * 1000.0;
}

std::optional<StoredEvents> stored_events(ByteView file) {
    const auto table = locate_sor_blocks(file);
    if (!table) return std::nullopt;
    StoredEvents out;
    const ByteView gen = skip_block_name(*table->find("GenParams"));
    std::size_t at = 2;
    for (int k = 0; k < 2; ++k) at = read_cstr(gen, at).value().next;  // cable and fibre
    at += 4;
    for (int k = 0; k < 3; ++k) at = read_cstr(gen, at).value().next;  // locations, cable code
    at += 2;
    out.user_offset = load_i32_le(gen.data() + at);

    const ByteView fxd = skip_block_name(*table->find("FxdParams"));
    const std::uint16_t r = load_u16_le(fxd.data() + 16);
    // Entries take 10 bytes each from offset 18, and a count of 0 still occupies one: p is 28 for
    // 0 or 1, 38 for 2.
    const std::size_t p = 18 + 10 * (r == 0 ? 1 : r);
    out.group_index = load_u32_le(fxd.data() + p) / 100000.0;
    out.front_panel_offset = load_i32_le(fxd.data() + p + 20);

    if (const auto ke = table->find("KeyEvents")) {
        const ByteView body = skip_block_name(*ke);
        const std::uint16_t count = load_u16_le(body.data());
        std::size_t e = 2;
        for (std::uint16_t j = 0; j < count; ++j) {
            StoredKeyEvent ev;
            ev.time = load_u32_le(body.data() + e + 2);
            ev.code.assign(reinterpret_cast<const char*>(body.data() + e + 14), 6);
            out.events.push_back(ev);
            // The string after an event's 42 fixed bytes varies in length, so its end gives the
            // next start.
            e = read_cstr(body, e + 42).value().next;
        }
    }
    return out;
}

}  // namespace rv::test
