/*
 * Decides from the arguments whether to print the version text or run a window, and turns the
 * outcome into an exit status. The version request is looked for first and ends the run with 0;
 * otherwise the arguments that are not options become the startup paths, which wait in run_program
 * until the runner asks for a frame. Other options are passed over without a message.
 */
#include "src/app/entry.h"

#include <ostream>

#include <fmt/format.h>

#include "core/fileio/process_io.h"
#include "core/fileio/utf8_path.h"
#include "src/app/version.h"

namespace rv {

namespace {
bool is_option(const std::string& arg) { return arg.starts_with("--"); }
}  // namespace

std::optional<std::string> next_file_argument(std::span<const std::string> args, std::size_t& pos) {
    while (pos < args.size()) {
        // The position moves before the test, so skipped options are used up too: from 0 in
        // {"--x", "a.sor"} the call gives "a.sor" and leaves 2.
        const std::string& arg = args[pos++];
        if (!is_option(arg)) return arg;
    }
    return std::nullopt;
}

std::vector<std::string> startup_paths(std::span<const std::string> args) {
    std::vector<std::string> paths;
    std::size_t pos = 0;
    while (auto p = next_file_argument(args, pos)) paths.push_back(std::move(*p));
    return paths;
}

bool wants_version(std::span<const std::string> args) {
    for (const std::string& a : args) {
        if (a == "--version") return true;
    }
    return false;
}

std::string version_text(const SystemEnv& env) {
    return fmt::format("RoreVIVI {} \u00b7 native {} \u00b7 {}\nconfig: {}\nportable: {}  frozen: True\n", VERSION,
                       TOOLKIT_SHORT_NAME, SYSTEM_NAME, utf8_text(settings_path(env).make_preferred()),
                       is_portable(env) ? "True" : "False");
}

WindowOptions main_window_options() { return WindowOptions{}; }

int run_program(std::span<const std::string> args, std::ostream& out, std::ostream& err, const WindowRunner& runner,
                const FrameFactory& make_frame, const SystemEnv& env, const FailureNotice& notice) {
    survive_file_size_limit();
    if (wants_version(args)) {
        out << version_text(env);
        out.flush();
        return 0;
    }
    std::vector<std::string> paths = startup_paths(args);
    // Holds the paths by reference and moves them out, so it must run before run_program returns,
    // and a second call would not get them again.
    const AppCreator creator = [&paths, &make_frame](const CreationContext& ctx) -> FrameFunction {
        return make_frame ? make_frame(ctx, std::move(paths)) : FrameFunction{};
    };
    const Status status = runner(main_window_options(), creator);
    if (!status) {
        const std::string line = "Error: " + status.error();
        err << line << '\n';
        err.flush();
        if (notice) notice(line);
        return 1;
    }
    return 0;
}

}  // namespace rv
