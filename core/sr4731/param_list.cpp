#include "core/sr4731/param_list.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace rv {

bool operator==(const ParamValue::List& a, const ParamValue::List& b) { return a.items == b.items; }

std::optional<double> ParamValue::as_float() const {
    if (const auto* f = std::get_if<Float>(&value)) return f->value;
    if (const auto* i = std::get_if<Int>(&value)) return static_cast<double>(i->value);
    if (const auto* u = std::get_if<UInt>(&value)) return static_cast<double>(u->value);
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
    if (v >= 9223372036854775808.0) return INT64_MAX;
    if (v < -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(v);  // truncates toward zero
}

std::string ParamValue::to_text() const {
    if (const auto* f = std::get_if<Float>(&value)) {
        // Shortest digits that read back, in plain notation (1.0 gives "1").
        char buf[400];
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
    return {this, 1};
}

namespace {

// One number or `count` of them (counts below 2 read one), each `width` bytes.
template <class Make>
Result<ParamValue> read_numbers(ByteView body, std::size_t at, std::uint32_t count, std::size_t width,
                                std::size_t& next, Make make) {
    const std::size_t remaining = body.size() - at;
    if (count < 2) {
        if (remaining < width) return fail(TRUNCATED_BLOCK);
        next = at + width;
        return make(body.data() + at);
    }
    // The count is tested against what remains before anything is reserved.
    if (count > remaining / width) return fail(TRUNCATED_BLOCK);
    ParamValue::List list;
    list.items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) list.items.push_back(make(body.data() + at + i * width));
    next = at + static_cast<std::size_t>(count) * width;
    return ParamValue{std::move(list)};
}

}  // namespace

Result<ParamMap> parse_param_list(ByteView body) {
    ParamMap map;
    const std::size_t size = body.size();
    std::size_t at = 0;
    while (at < size) {
        if (size - at >= 4 && load_u32_le(body.data() + at) == 0) break;
        const auto nul = find_nul(body, at);
        if (!nul) break;
        std::string name = from_latin1(body.subspan(at, *nul - at));
        if (size - *nul < 7) return fail(TRUNCATED_BLOCK);
        const std::uint16_t type = load_u16_le(body.data() + *nul + 1);
        const std::uint32_t count = load_u32_le(body.data() + *nul + 3);
        const std::size_t v = *nul + 7;
        std::size_t next = v;
        Result<ParamValue> value = ParamValue{};
        switch (type) {
            case 1: {
                const std::size_t len = std::min<std::size_t>(count, size - v);
                value = ParamValue{ParamValue::Bytes{{body.begin() + static_cast<std::ptrdiff_t>(v),
                                                      body.begin() + static_cast<std::ptrdiff_t>(v + len)}}};
                next = v + len;
                break;
            }
            case 2:
            case 6:
                value = read_numbers(body, v, count, 2, next,
                                     [](const std::uint8_t* p) { return ParamValue{ParamValue::Int{load_u16_le(p)}}; });
                break;
            case 3:
                value = read_numbers(body, v, count, 4, next,
                                     [](const std::uint8_t* p) { return ParamValue{ParamValue::Int{load_i32_le(p)}}; });
                break;
            case 4:
                value = read_numbers(body, v, count, 4, next, [](const std::uint8_t* p) {
                    return ParamValue{ParamValue::Float{static_cast<double>(std::bit_cast<float>(load_u32_le(p)))}};
                });
                break;
            case 5: {
                const auto end = find_nul(body, v);
                const std::size_t stop = end.value_or(size);
                value = ParamValue{ParamValue::Text{from_latin1(body.subspan(v, stop - v))}};
                next = end ? *end + 1 : size;
                break;
            }
            case 7:
                value = read_numbers(body, v, count, 4, next,
                                     [](const std::uint8_t* p) { return ParamValue{ParamValue::UInt{load_u32_le(p)}}; });
                break;
            default:
                break;  // unknown type: no value bytes
        }
        if (!value) return fail(value.error());
        map.insert_or_assign(std::move(name), std::move(*value));
        at = next;
    }
    return map;
}

}  // namespace rv
