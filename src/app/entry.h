#pragma once
// The program entry: "--version", the startup paths and starting the window.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings.h"
#include "src/platform/failure_notice.h"
#include "src/platform/runner.h"

namespace rv {

// The toolkit's name in the "--version" line (the system's is in version.h).
inline constexpr const char* TOOLKIT_SHORT_NAME = "imgui";

// The next argument from `pos` on that does not begin with "--"; advances `pos`
// past it. None when the list is used up.
std::optional<std::string> next_file_argument(std::span<const std::string> args, std::size_t& pos);

// Every argument not beginning with "--", in order, unchanged.
std::vector<std::string> startup_paths(std::span<const std::string> args);

// True when an argument is exactly "--version".
bool wants_version(std::span<const std::string> args);

// The three "--version" lines, each ending in a line feed. Reads no file.
std::string version_text(const SystemEnv& env = process_env());

// The main window: 1200 x 660, at least 1040 x 560, no system frame, drops on.
WindowOptions main_window_options();

// Starts a window with these options; run_window in the program, a double in tests.
using WindowRunner = std::function<Status(const WindowOptions&, const AppCreator&)>;

// Makes the application inside the runner's context and gives its frame
// function; the main window's main_window_frame in the program.
using FrameFactory = std::function<FrameFunction(const CreationContext&, std::vector<std::string> startup_paths)>;

// Shows a start-up failure's text besides standard error; show_startup_failure
// in the program (a message box on Windows), a recorder in tests.
using FailureNotice = std::function<void(std::string_view text)>;

// The whole program for the arguments after the program's own path: prints the
// version or runs the window with the frame `make_frame` gives for the startup
// paths. From its start a write past the file-size limit fails as an error
// (survive_file_size_limit). Returns the exit status; a runner failure writes
// "Error: <description>" to `err`, hands the same line (without its line feed)
// to `notice` and gives 1.
int run_program(std::span<const std::string> args, std::ostream& out, std::ostream& err, const WindowRunner& runner,
                const FrameFactory& make_frame, const SystemEnv& env = process_env(),
                const FailureNotice& notice = show_startup_failure);

}  // namespace rv
