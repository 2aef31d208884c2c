#include <cstdio>
#include <iostream>
#include <map>

#include "tests/probe/probe.h"

namespace rv::probe {

namespace {
struct Entry {
    std::string usage;
    Handler handler;
};
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> commands;
    return commands;
}

int print_error(const std::string& message) {
    nlohmann::ordered_json out;
    out["ok"] = false;
    out["error"] = message;
    std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 1;
}
}  // namespace

bool register_command(const std::string& name, const std::string& usage, Handler handler) {
    registry()[name] = Entry{usage, std::move(handler)};
    return true;
}

}  // namespace rv::probe

int main(int argc, char** argv) {
    using namespace rv::probe;
    if (argc < 2) {
        std::string text = "usage: trace_probe COMMAND ...; commands:";
        for (const auto& [name, entry] : registry()) text += " " + entry.usage + ";";
        return print_error(text);
    }
    const auto it = registry().find(argv[1]);
    if (it == registry().end()) return print_error(std::string("unknown command: ") + argv[1]);
    std::vector<std::string> args(argv + 2, argv + argc);
    auto result = it->second.handler(args);
    if (!result) return print_error(result.error());
    std::cout << result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}
