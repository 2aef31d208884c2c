// The program as it ships, plus a text probe for the real-window checks
// (scripts/check_window): after every frame the title text, the status text,
// the open traces, the selected event, whether a dialog is open and which
// dialog the window shows on top ("top: " and its window's id), the notice
// shown (its lines joined by " | "), the files the overwrite prompt names and
// where the controls named in
// ROREVIVI_PROBE_CONTROLS ("|" between labels) were drawn ("at LABEL: X Y", the
// centre in points: window pixels divided by the display scale) are written to the file named by
// ROREVIVI_TEXT_PROBE whenever one of them changed. Arguments as for rorevivi.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "core/fileio/fileio.h"
#include "core/fileio/process_io.h"
#include "core/text/path_text.h"
#include "src/app/entry.h"
#include "src/ui/dialog_frame.h"
#include "src/ui/widgets.h"
#include "src/app/viewer_app.h"
#include "src/window/app_update.h"
#include "src/window/bars.h"
#include "src/platform/runner.h"

namespace {

// Where the wanted controls were laid out in the frame just drawn.
class ControlPlaces : public rv::LayoutObserver {
public:
    explicit ControlPlaces(std::string_view wanted) {
        while (!wanted.empty()) {
            const std::size_t bar = wanted.find('|');
            const std::string_view label = wanted.substr(0, bar);
            if (!label.empty()) wanted_.emplace_back(label);
            wanted = bar == std::string_view::npos ? std::string_view() : wanted.substr(bar + 1);
        }
    }

    void control(std::string_view label, const rv::Response& r, bool) override {
        for (const std::string& w : wanted_) {
            if (w == label) {
                places_[w] = fmt::format("{} {}", std::lround((r.min.x + r.max.x) / 2),
                                         std::lround((r.min.y + r.max.y) / 2));
            }
        }
    }
    void text(std::string_view) override {}

    // The lines of the frame just drawn; forgets them for the next frame.
    std::string take_lines() {
        std::string out;
        for (const auto& [label, at] : places_) out += fmt::format("at {}: {}\n", label, at);
        places_.clear();
        return out;
    }

private:
    std::vector<std::string> wanted_;
    std::map<std::string, std::string> places_;
};

// The id of the dialog window drawn above every other in this frame, as the
// toolkit orders the windows for display; "none" without one.
std::string top_dialog() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int k = g.Windows.Size - 1; k >= 0; --k) {
        const ImGuiWindow* w = g.Windows[k];
        if (!w->Active) continue;
        for (const rv::DialogInfo& d : rv::dialogs_in_stacking_order()) {
            if (d.modal_id == w->Name) return std::string(d.modal_id);
        }
    }
    return "none";
}

class TextProbe {
public:
    explicit TextProbe(std::string target) : target_(std::move(target)) {}

    void write(const rv::ViewerApp& app, ControlPlaces& places) {
        std::string text = "title: " + rv::title_text(app) + "\nstatus: " +
                           (app.status.empty() ? app.default_status_text() : app.status) + "\ntraces:";
        for (std::size_t i = 0; i < app.traces.size(); ++i) text += (i == 0 ? " " : ", ") + app.display_name(i);
        text += "\nevent: " + (app.selected_event ? std::to_string(*app.selected_event) : std::string("none"));
        text += fmt::format("\ndialog: {}\ntop: {}\n", app.is_modal_open() ? "open" : "none", top_dialog());
        if (app.notice) {
            std::string notice = *app.notice;  // on one line: its line breaks as " | "
            for (std::size_t at; (at = notice.find('\n')) != std::string::npos;) notice.replace(at, 1, " | ");
            text += "notice: " + notice + "\n";
        }
        if (app.overwrite_prompt) {  // which files the overwrite prompt names, and why
            std::string names;
            for (const std::string& f : app.overwrite_prompt->existing) names += ", existing " + rv::file_name_of(f);
            for (const std::string& f : app.overwrite_prompt->changed) names += ", changed " + rv::file_name_of(f);
            text += "overwrite: " + (names.empty() ? std::string() : names.substr(2)) + "\n";
        }
        text += places.take_lines();
        if (text == written_) return;
        if (rv::write_file_atomic(target_, text)) written_ = std::move(text);
    }

private:
    std::string target_;
    std::string written_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = rv::program_arguments(argc, argv);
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
        const char* wanted = std::getenv("ROREVIVI_PROBE_CONTROLS");
        auto places = std::make_shared<ControlPlaces>(wanted != nullptr ? wanted : "");
        rv::set_layout_observer(places.get());  // lives as long as the frame function
        return rv::FrameFunction([app, probe, places] {
            rv::app_update(*app);
            probe->write(*app, *places);
        });
    };
    return rv::run_program(args, std::cout, std::cerr, runner, frame);
}
