#pragma once
// Opening a trace file: size checks, whole-file read, layout detection and dispatch
// to the Map-first or block-sequence reader by content and extension.
#include <cstdint>
#include <string>

#include "core/model/limits.h"
#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

// The file at `path` (kept unchanged as the trace's path) as a Trace, or a message:
// "cannot stat {}: {}", "{} is empty", "{} is {:.1f} MB, larger than the 67.108864 MB
// parser limit", "cannot read {}: {}", "SR-4731 version 1 files are not supported."
// (is_version1_sor, whatever the name), a reader's message, the vendor-framing
// message, or "unsupported file extension for '{}'".
Result<Trace> open_trace(const std::string& path);

// The canonical absolute form of an existing file; else the path itself when absolute;
// else the current folder joined with it; else the path unchanged.
std::string absolutize_path(const std::string& path);

}  // namespace rv
