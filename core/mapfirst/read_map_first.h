#pragma once
// Reader of SR-4731 version 2 files in the standard Map-first layout, instrument
// files and the program's own files (with their RoreVIVI metadata block) alike.
#include <memory>
#include <string>

#include "core/formats/bytes.h"
#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

// The file as a Trace (format "sor", the given path, file_bytes a copy of `bytes`),
// or a locate_sor_blocks message, "DataPts header is truncated",
// "DataPts count mismatch: {} vs {}", "DataPts claims {} samples, above the {} limit",
// "DataPts length does not match its count".
Result<Trace> read_map_first_sor(ByteView bytes, const std::string& path = {});

// The same, keeping `bytes` itself (not a copy) as the trace's file_bytes. Not null.
Result<Trace> read_map_first_sor(std::shared_ptr<const Bytes> bytes, const std::string& path = {});

}  // namespace rv
