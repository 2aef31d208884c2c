/*
 * Walks a block body entry by entry and turns the entries into typed values. walk_param_list does
 * the bounds checks and hands out views into the body; param_value, param_list_length and
 * param_list_item use those views without checking again, so they need an entry made by the walk
 * and a body that is still alive. parse_param_list joins walking and decoding into a map that owns
 * its values. The ParamValue conversions then give a number, text or list from whatever type was
 * stored.
 */
#include "core/sr4731/param_list.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace rv {

// Defined outside the struct because comparing the items needs the complete ParamValue, whose own
// == it calls for each item.
bool operator==(const ParamValue::List& a, const ParamValue::List& b) { return a.items == b.items; }

std::optional<double> ParamValue::as_float() const {
    if (const auto* f = std::get_if<Float>(&value)) return f->value;
    if (const auto* i = std::get_if<Int>(&value)) return static_cast<double>(i->value);
    if (const auto* u = std::get_if<UInt>(&value)) return static_cast<double>(u->value);
    // Just the first four bytes count; the size test keeps the load from reading past a shorter
    // value.
    if (const auto* b = std::get_if<Bytes>(&value); b && b->value.size() >= 4) {
        return static_cast<double>(std::bit_cast<float>(load_u32_le(b->value.data())));
    }
    return std::nullopt;
}

std::optional<std::int64_t> ParamValue::as_int() const {
    // Whole numbers are taken as they are (the same as through a double for every
    // value a list can hold, without the double's rounding above 2^53).
    if (const auto* i = std::get_if<Int>(&value)) return i->value;
    if (const auto* u = std::get_if<UInt>(&value)) {
        return u->value > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u->value);
    }
    const auto f = as_float();
    if (!f) return std::nullopt;
    const double v = *f;
    if (std::isnan(v)) return 0;
    // The bound is 2^63 because INT64_MAX has no exact double, and casting from there up is
    // undefined. -2^63 is exact and can be cast, so the lower test is strict.
    if (v >= 9223372036854775808.0) return INT64_MAX;
    if (v < -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(v);  // truncates toward zero
}

std::string ParamValue::to_text() const {
    if (const auto* f = std::get_if<Float>(&value)) {
        // Shortest digits that read back, in plain notation (1.0 gives "1").
        char buf[400];
        // Fixed notation of a tiny double can take over 320 characters, mostly leading zeros,
        // which the buffer has room for.
        const auto r = std::to_chars(buf, buf + sizeof buf, f->value, std::chars_format::fixed);
        return std::string(buf, r.ptr);
    }
    if (const auto* i = std::get_if<Int>(&value)) return std::to_string(i->value);
    if (const auto* u = std::get_if<UInt>(&value)) return std::to_string(u->value);
    if (const auto* b = std::get_if<Bytes>(&value)) return from_latin1(b->value);
    if (const auto* t = std::get_if<Text>(&value)) return t->value;
    return {};
}

std::vector<ParamValue> ParamValue::to_list() const {
    const auto view = list_view();
    return {view.begin(), view.end()};
}

std::span<const ParamValue> ParamValue::list_view() const {
    if (std::holds_alternative<None>(value)) return {};
    if (const auto* l = std::get_if<List>(&value)) return l->items;
    // The span points at this very object, so a single value is seen as a one-element list without
    // a copy.
    return {this, 1};
}

namespace {

// Bytes of one number of a numeric type code; 0 for the other codes.
std::size_t number_width(std::uint16_t type) {
    switch (type) {
        case 2:
        case 6: return 2;
        case 3:
        case 4:
        case 7: return 4;
        default: return 0;
    }
}

ParamValue number_at(std::uint16_t type, const std::uint8_t* p) {
    switch (type) {
        case 2:
        case 6: return ParamValue{ParamValue::Int{load_u16_le(p)}};
        case 3: return ParamValue{ParamValue::Int{load_i32_le(p)}};
        case 4: return ParamValue{ParamValue::Float{static_cast<double>(std::bit_cast<float>(load_u32_le(p)))}};
        default: return ParamValue{ParamValue::UInt{load_u32_le(p)}};
    }
}

}  // namespace

Status walk_param_list(ByteView body, const std::function<void(const ParamEntry&)>& on_entry) {
    const std::size_t size = body.size();
    std::size_t at = 0;
    while (at < size) {
        // Four zero bytes where an entry would start end the list. With fewer than four left, the
        // search for the name's NUL decides instead.
        if (size - at >= 4 && load_u32_le(body.data() + at) == 0) break;
        const auto nul = find_nul(body, at);
        if (!nul) break;
        // The NUL, type and count take 1 + 2 + 4 = 7 bytes.
        if (size - *nul < 7) return fail(TRUNCATED_BLOCK);
        ParamEntry e;
        e.name = body.subspan(at, *nul - at);
        e.type = load_u16_le(body.data() + *nul + 1);
        e.count = load_u32_le(body.data() + *nul + 3);
        const std::size_t v = *nul + 7;
        std::size_t len = 0;
        std::size_t next = v;
        if (const std::size_t width = number_width(e.type); width != 0) {
            // Counts below 2 hold one number. The count is tested against what
            // remains before anything is read or reserved.
            const std::size_t n = e.count < 2 ? 1 : e.count;
            // Dividing the remainder avoids a product that could wrap. With 10 bytes left and type
            // 2, count 5 passes (10 / 2 = 5) and count 6 fails.
            if (n > (size - v) / width) return fail(TRUNCATED_BLOCK);
            len = n * width;
            next = v + len;
        } else if (e.type == 1) {
            len = std::min<std::size_t>(e.count, size - v);  // cut at the end of the body
            next = v + len;
        } else if (e.type == 5) {
            const auto end = find_nul(body, v);  // the count is not looked at
            // The value leaves out the NUL, but the next entry starts after it. Without a NUL the
            // text takes the rest of the body and the walk ends.
            len = end.value_or(size) - v;
            next = end ? *end + 1 : size;
        }
        // Other type codes get here with an empty value, and the walk resumes right after their
        // header.
        e.value = body.subspan(v, len);
        on_entry(e);
        at = next;
    }
    return {};
}

ParamValue param_value(const ParamEntry& e) {
    if (const std::size_t width = number_width(e.type); width != 0) {
        // Counts 0 and 1 give a bare number, not a list; the walk has made sure that one number is
        // there even for count 0.
        if (e.count < 2) return number_at(e.type, e.value.data());
        ParamValue::List list;
        list.items.reserve(e.count);
        for (std::size_t i = 0; i < e.count; ++i) list.items.push_back(number_at(e.type, e.value.data() + i * width));
        return ParamValue{std::move(list)};
    }
    if (e.type == 1) return ParamValue{ParamValue::Bytes{{e.value.begin(), e.value.end()}}};
    if (e.type == 5) return ParamValue{ParamValue::Text{from_latin1(e.value)}};
    return ParamValue{};
}

// Must stay in step with param_value: bytes and text are one element, and unknown codes become
// None, which has no elements.
std::size_t param_list_length(const ParamEntry& e) {
    if (number_width(e.type) != 0) return e.count < 2 ? 1 : e.count;
    return (e.type == 1 || e.type == 5) ? 1 : 0;
}

ParamValue param_list_item(const ParamEntry& e, std::size_t i) {
    if (const std::size_t width = number_width(e.type); width != 0) return number_at(e.type, e.value.data() + i * width);
    return param_value(e);
}

Result<ParamMap> parse_param_list(ByteView body) {
    ParamMap map;
    const Status walked =
        walk_param_list(body, [&map](const ParamEntry& e) { map.insert_or_assign(from_latin1(e.name), param_value(e)); });
    // Entries stored before the failure are dropped with the map.
    if (!walked) return fail(walked.error());
    return map;
}

}  // namespace rv
