// Raw bytes into the typed parameter list parser and every value conversion.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "core/formats/bytes.h"
#include "core/sr4731/param_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto map = rv::parse_param_list(std::span<const std::uint8_t>(data, size));
    if (!map) {
        if (map.error() != rv::TRUNCATED_BLOCK) __builtin_trap();
        return 0;
    }
    for (const auto& [name, value] : *map) {
        // as_int is present exactly when as_float is.
        if (value.as_int().has_value() != value.as_float().has_value()) __builtin_trap();
        (void)value.to_text();
        for (const rv::ParamValue& item : value.to_list()) {
            if (std::holds_alternative<rv::ParamValue::List>(item.value)) __builtin_trap();  // lists are flat
            (void)item.as_int();
            (void)item.to_text();
        }
    }
    return 0;
}
