#pragma once
// A folder of this user's own inside a shared one (the temporary folder), for
// files whose names others could guess.
#include <string>

#include "core/result.h"

namespace rv {

// The program's folder in `parent` (UTF-8): on Linux "rorevivi-{uid}", made
// 0700 when missing and refused unless it is a folder (not a link) that this
// user owns, its mode then narrowed to 0700; on Windows "RoreVIVI", whose
// temporary folder is the user's own, refused when it is a link. Fails with
// the system's reason, or "{folder} is not this user's own folder".
Result<std::string> own_folder_in(const std::string& parent);

}  // namespace rv
