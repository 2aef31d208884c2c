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
// standard output; the console shows UTF-8; and a line feed stays a line
// feed. Elsewhere nothing needs doing.
void prepare_standard_output();

}  // namespace rv
