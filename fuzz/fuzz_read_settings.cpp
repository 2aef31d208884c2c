// Any bytes into the settings reader: reading never crashes, and a text that
// reads is written (with the members the program does not know) and read back
// to the same record and the same unknown members, and written again to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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
    const std::vector<rv::KeptMember> kept = rv::unknown_members(text);
    const std::string written = rv::settings_to_json(*settings, kept);
    const auto back = rv::parse_settings(written);
    if (!back) found("the written file does not read", written);
    if (!(*back == *settings)) found("the written file reads as another record", written);
    const std::vector<rv::KeptMember> kept_back = rv::unknown_members(written);
    if (kept_back != kept) found("the written file keeps other unknown members", written);
    if (rv::settings_to_json(*back, kept_back) != written) found("writing the record read back gives other bytes", written);
    return 0;
}
