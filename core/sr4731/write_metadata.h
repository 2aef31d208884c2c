#pragma once
// The body of the program's own RoreVIVI block: one compact JSON object that
// repeats the header fields the standard blocks cannot carry or carry only rounded.
#include <string>
#include <string_view>

#include "core/model/trace.h"

namespace rv {

// The value of the "format" member; its presence marks a file as the program's own.
inline constexpr std::string_view METADATA_FORMAT = "rorevivi-meta-v1";

// The block's name in the Map and in front of its body.
inline constexpr std::string_view METADATA_BLOCK_NAME = "RoreVIVI";

// The JSON text (UTF-8) of the 22 members, keys in ascending byte order, no white
// space; non-finite numbers and absent optionals as null. Never fails: bytes that
// are not valid UTF-8 are written as U+FFFD.
std::string build_metadata_body(const TraceHeader& header);

}  // namespace rv
