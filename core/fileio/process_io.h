#pragma once
// The process's command line and standard output as the program uses them:
// UTF-8 texts in, UTF-8 bytes out, on every system.
#include <string>
#include <vector>

namespace rv {

// The arguments after the program's own path, as UTF-8 texts. On Windows they
// are split anew from the wide command line by the system's rules
// (CommandLineToArgvW), since argv holds them in the ANSI code page; elsewhere
// they are argv as it is.
std::vector<std::string> program_arguments(int argc, char** argv);

// Makes standard output and standard error take UTF-8 text as bytes. On
// Windows a program without a console of its own (a window program started
// from a console) writes to its parent's console when it has no other
// standard output and `attach_to_console` is set (only for output the user
// waits for, as "--version": a console the program is attached to ends it when
// it closes); a console shows UTF-8 while the program runs and has its code
// page back when it ends; and a line feed stays a line feed. Elsewhere nothing
// needs doing.
void prepare_standard_output(bool attach_to_console = false);

// Makes a write past the process's file-size limit (ulimit -f) fail with "File
// too large" instead of ending the process (SIGXFSZ is ignored), so that a
// save reports it and keeps the old file. Called once at start. Windows has no
// such limit: nothing to do there.
void survive_file_size_limit();

}  // namespace rv
