#pragma once
// Starting helper programs by argument vector (posix_spawn), never a shell. On
// Windows CreateProcessW, with the vector quoted so that the C runtime's parser
// gives it back unchanged, and the null device in place of /dev/null.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/result.h"

namespace rv {

struct ProcessOutput {
    int exit_status = -1;  // the exit code, or -1 when the program did not exit normally
    std::string out;       // everything it wrote to standard output
};

// Runs argv[0] (a path) with argv, standard input from /dev/null, standard error
// discarded, and waits for it. Fails when it cannot be started. While it runs,
// `while_waiting` (when given) is called again and again with the child's
// process id between looks at the child; it must wait a short while itself
// (Linux; Windows waits without it).
Result<ProcessOutput> run_and_capture(const std::vector<std::string>& argv,
                                      const std::function<void(pid_t child)>& while_waiting = {});

// Starts argv[0] (looked up on PATH when it has no slash) without waiting;
// standard streams go to /dev/null. Gives the child's process id.
Result<pid_t> spawn_detached(const std::vector<std::string>& argv);

// The children spawn_detached started that have not been collected yet: none,
// all still running, or at least one ended (a zombie until its owner collects
// it). Looks only; collects nothing. Children the process did not start (a
// shell's background job, inherited when the shell ran this program in its
// place) are not looked at. Always None on Windows, where no ended child
// waits for its parent.
enum class ChildState { None, Running, Ended };
ChildState uncollected_children();

}  // namespace rv
