// Raw bytes into the typed parameter list parser and every value conversion.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/sr4731/param_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto map = rv::parse_param_list(std::span<const std::uint8_t>(data, size));
    if (!map) return 0;
    for (const auto& [name, value] : *map) {
        (void)value.as_float();
        (void)value.as_int();
        (void)value.to_text();
        for (const rv::ParamValue& item : value.to_list()) {
            (void)item.as_int();
            (void)item.to_text();
        }
    }
    return 0;
}
