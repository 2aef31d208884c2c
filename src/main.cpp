// Program entry: the arguments after the program's path go to run_program.
#include <iostream>
#include <string>
#include <vector>

#include "src/app/entry.h"
#include "src/platform/runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const rv::WindowRunner runner = [](const rv::WindowOptions& options, const rv::AppCreator& creator) {
        return rv::run_window(options, creator);
    };
    return rv::run_program(args, std::cout, std::cerr, runner);
}
