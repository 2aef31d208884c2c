/*
 * Runs the command named by the first argument and prints its outcome as one line of JSON. The
 * commands enter themselves into a shared table through register_command during static
 * initialisation, and main only looks them up.
 */
#include <cstdio>
#include <iostream>
#include <map>

#include "core/fileio/process_io.h"
#include "tests/probe/probe.h"

namespace rv::probe {

namespace {
struct Entry {
    std::string usage;
    Handler handler;
};
// The table is created at the first call, so a command can register itself whichever source file
// is initialised first.
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> commands;
    return commands;
}

int print_error(const std::string& message) {
    nlohmann::ordered_json out;
    out["ok"] = false;
    out["error"] = message;
    // Invalid UTF-8 in the message is printed as the replacement character; by default dump would
    // throw on it.
    std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 1;
}
}  // namespace

bool register_command(const std::string& name, const std::string& usage, Handler handler) {
    // A second registration under the same name replaces the first.
    registry()[name] = Entry{usage, std::move(handler)};
    // The value exists so that the call can initialise a static constant.
    return true;
}

}  // namespace rv::probe

int main(int argc, char** argv) {
    using namespace rv::probe;
    rv::prepare_standard_output();
    const std::vector<std::string> all = rv::program_arguments(argc, argv);
    if (all.empty()) {
        std::string text = "usage: trace_probe COMMAND ...; commands:";
        for (const auto& [name, entry] : registry()) text += " " + entry.usage + ";";
        return print_error(text);
    }
    const auto it = registry().find(all[0]);
    if (it == registry().end()) return print_error("unknown command: " + all[0]);
    const std::vector<std::string> args(all.begin() + 1, all.end());
    auto result = it->second.handler(args);
    if (!result) return print_error(result.error());
    std::cout << result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}
