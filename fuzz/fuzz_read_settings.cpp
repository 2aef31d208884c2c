// Any bytes into the settings reader: reading never crashes, and a text that
// reads is written and read back to the same record, and written again to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/settings/settings.h"

namespace {

[[noreturn]] void found(const char* what, const std::string& written) {
    std::fprintf(stderr, "settings round trip: %s:\n%s", what, written.c_str());
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto settings = rv::parse_settings(text);
    if (!settings) return 0;
    const std::string written = rv::settings_to_json(*settings);
    const auto back = rv::parse_settings(written);
    if (!back) found("the written file does not read", written);
    if (!(*back == *settings)) found("the written file reads as another record", written);
    if (rv::settings_to_json(*back) != written) found("writing the record read back gives other bytes", written);
    return 0;
}
