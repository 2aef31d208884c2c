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

// The temporary folder: TMPDIR when it names a folder, else /tmp; fails with the
// reason when neither exists. On Windows the folder GetTempPathW names, when it exists.
Result<std::string> system_temp_folder();

// own_folder_in of the temporary folder: where a copy of a file's earlier
// contents waits while the file is written over.
Result<std::string> private_temp_folder();

}  // namespace rv
