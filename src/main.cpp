// Program entry: the arguments after the program's path go to run_program,
// which runs the main window.
#include <iostream>
#include <string>
#include <vector>

#include "src/app/entry.h"
#include "src/app/window/app_update.h"
#include "src/platform/runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const rv::WindowRunner runner = [](const rv::WindowOptions& options, const rv::AppCreator& creator) {
        return rv::run_window(options, creator);
    };
    return rv::run_program(args, std::cout, std::cerr, runner, rv::main_window_frame);
}
