#pragma once
// Reader of the block-sequence SOR layout: named blocks (name, NUL, u32 length, body)
// whose bodies are typed parameter lists with camelCase keys.
#include <memory>
#include <string>

#include "core/formats/bytes.h"
#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

// The file as a Trace (format "sor", the given path, file_bytes a copy of `bytes`), or
// "truncated block '{}'", "truncated block: unexpected end of data",
// "DataPts claims {} samples, above the {} limit", "no SOR blocks found".
// Bytes beginning with "Map" and NUL go to read_map_first_sor, whose answer is returned.
Result<Trace> read_sor_blocks(ByteView bytes, const std::string& path = {});

// The same, keeping `bytes` itself as the trace's file_bytes. Not null.
Result<Trace> read_sor_blocks(std::shared_ptr<const Bytes> bytes, const std::string& path = {});

}  // namespace rv
