// The program as it ships, plus a text probe for the real-window checks
// (scripts/check_window): after every frame the title text, the status text and
// the open traces are written to the file named by ROREVIVI_TEXT_PROBE whenever
// one of them changed. Arguments as for rorevivi.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/fileio/fileio.h"
#include "src/app/entry.h"
#include "src/app/viewer_app.h"
#include "src/app/window/app_update.h"
#include "src/app/window/bars.h"
#include "src/platform/runner.h"

namespace {

class TextProbe {
public:
    explicit TextProbe(std::string target) : target_(std::move(target)) {}

    void write(const rv::ViewerApp& app) {
        std::string text = "title: " + rv::title_text(app) + "\nstatus: " +
                           (app.status.empty() ? app.default_status_text() : app.status) + "\ntraces:";
        for (std::size_t i = 0; i < app.traces.size(); ++i) text += (i == 0 ? " " : ", ") + app.display_name(i);
        text += "\n";
        if (text == written_) return;
        if (rv::write_file_atomic(target_, text)) written_ = std::move(text);
    }

private:
    std::string target_;
    std::string written_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const char* target = std::getenv("ROREVIVI_TEXT_PROBE");
    if (target == nullptr || *target == '\0') {
        std::cerr << "window_probe: set ROREVIVI_TEXT_PROBE to the file to write\n";
        return 2;
    }
    const rv::WindowRunner runner = [](const rv::WindowOptions& options, const rv::AppCreator& creator) {
        return rv::run_window(options, creator);
    };
    const rv::FrameFactory frame = [target](const rv::CreationContext& ctx, std::vector<std::string> paths) {
        std::shared_ptr<rv::ViewerApp> app = rv::create_app(ctx, std::move(paths));
        auto probe = std::make_shared<TextProbe>(target);
        return rv::FrameFunction([app, probe] {
            rv::app_update(*app);
            probe->write(*app);
        });
    };
    return rv::run_program(args, std::cout, std::cerr, runner, frame);
}
