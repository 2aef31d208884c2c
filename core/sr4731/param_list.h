#pragma once
// Typed parameter lists: the bodies of the blocks of the block-sequence SOR layout,
// each a run of entries (name, NUL, u16 type code, u32 count, value).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/formats/bytes.h"
#include "core/result.h"

namespace rv {

// One parameter value. The variant's index is the tag: None 0, Float 1, Int 2, UInt 3,
// Bytes 4, Text 5, List 6. A plain value: copies are deep.
struct ParamValue {
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };
    struct Float {
        double value = 0.0;
        friend bool operator==(const Float&, const Float&) = default;
    };
    struct Int {
        std::int64_t value = 0;
        friend bool operator==(const Int&, const Int&) = default;
    };
    struct UInt {
        std::uint64_t value = 0;
        friend bool operator==(const UInt&, const UInt&) = default;
    };
    struct Bytes {
        std::vector<std::uint8_t> value;
        friend bool operator==(const Bytes&, const Bytes&) = default;
    };
    struct Text {
        std::string value;  // UTF-8 of the Latin-1 bytes
        friend bool operator==(const Text&, const Text&) = default;
    };
    struct List {
        std::vector<ParamValue> items;  // as read: each Int, Float or UInt
        friend bool operator==(const List& a, const List& b);
    };

    std::variant<None, Float, Int, UInt, Bytes, Text, List> value;

    std::size_t tag() const { return value.index(); }

    // Float as is, Int and UInt converted, Bytes of at least 4 as a little-endian f32;
    // nothing for None, Text, List and shorter Bytes.
    std::optional<double> as_float() const;
    // as_float truncated toward zero, saturated to the i64 range, NaN giving 0.
    std::optional<std::int64_t> as_int() const;
    // Always a text: numbers in decimal (Float shortest, no exponent, no ".0"),
    // Bytes as Latin-1, Text unchanged; None and List give "".
    std::string to_text() const;
    // None: empty; List: its elements; anything else: a list of one copy.
    std::vector<ParamValue> to_list() const;
    // The same elements as to_list, viewed in place (valid while this value lives).
    std::span<const ParamValue> list_view() const;

    friend bool operator==(const ParamValue&, const ParamValue&) = default;
};

using ParamMap = std::map<std::string, ParamValue>;

// One entry as it lies in a body: views into the body, nothing decoded.
struct ParamEntry {
    ByteView name;        // the bytes before the NUL (Latin-1)
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    ByteView value;       // the value's bytes, already bounds-checked
};

// Calls `on_entry` for each entry in body order, checking the body exactly as
// parse_param_list does; fails with the same message and then calls nothing more
// for the failing entry.
Status walk_param_list(ByteView body, const std::function<void(const ParamEntry&)>& on_entry);

// The value of one walked entry.
ParamValue param_value(const ParamEntry& entry);

// How many elements param_value(entry).to_list() holds, without building them.
std::size_t param_list_length(const ParamEntry& entry);

// Element i (below param_list_length) of param_value(entry).to_list(), built alone.
ParamValue param_list_item(const ParamEntry& entry, std::size_t i);

// The entries of a body by name (the last of same-named entries wins), or
// "truncated block: unexpected end of data" when a header or numeric value runs past it.
Result<ParamMap> parse_param_list(ByteView body);

}  // namespace rv
