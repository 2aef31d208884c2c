/*
 * Copies argv byte for byte and sets one signal's handling for the whole process.
 */
#include "core/fileio/process_io.h"

#include <csignal>

namespace rv {

std::vector<std::string> program_arguments(int argc, char** argv) {
    std::vector<std::string> args;
    // With argc 0 or 1 the list stays empty.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

void prepare_standard_output(bool) {}

void survive_file_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace rv
