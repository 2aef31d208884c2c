#pragma once
// How a trace compares with itself written by write_sor and read back by the
// Map-first reader: field by field, within what the writer's rounding rules and
// the reader's decoding let through. For the round-trip tests and fuzz target;
// no test framework inside.
#include <optional>
#include <string>

#include "core/model/trace.h"

namespace rv::test {

// The first field of `back` that writing `original` cannot give (with what was
// expected and what came back); nothing when every field agrees.
std::optional<std::string> round_trip_difference(const Trace& original, const Trace& back);

}  // namespace rv::test
