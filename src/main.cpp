// Program entry: the arguments after the program's path go to run_program,
// which runs the main window.
#include <iostream>
#include <string>
#include <vector>

#include "core/fileio/process_io.h"
#include "src/app/entry.h"
#include "src/window/app_update.h"
#include "src/platform/runner.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args = rv::program_arguments(argc, argv);
    // Only the "--version" answer goes to the console the program was started from.
    rv::prepare_standard_output(rv::wants_version(args));
    const rv::WindowRunner runner = [](const rv::WindowOptions& options, const rv::AppCreator& creator) {
        return rv::run_window(options, creator);
    };
    return rv::run_program(args, std::cout, std::cerr, runner, rv::main_window_frame);
}
