// One headless frame of the main window (app_update and ImGui's render data,
// no GPU) with a 4,000,000-sample trace open and selected, beside a baseline
// frame that lays out nothing. A frame must stay well under 4 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <imgui.h>

#include "src/app/viewer_app.h"
#include "src/window/app_update.h"
#include "src/platform/keys.h"
#include "src/theme/fonts.h"
#include "src/theme/theme.h"

namespace {

// A display-less ImGui context with the program's fonts and look, 1200 x 660.
class HeadlessContext {
public:
    HeadlessContext() {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1200, 660);
        io.DeltaTime = 1.0f / 60.0f;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;  // as the runner has it
        io.KeyMap[ImGuiKey_Space] = rv::key::Space;
        io.KeyMap[ImGuiKey_Enter] = rv::key::Enter;
        io.KeyMap[ImGuiKey_Escape] = rv::key::Escape;
        io.KeyMap[ImGuiKey_UpArrow] = rv::key::Up;
        io.KeyMap[ImGuiKey_DownArrow] = rv::key::Down;
        io.KeyMap[ImGuiKey_Delete] = rv::key::Delete;
        rv::install_fonts(ctx_);
        rv::install_theme(ctx_, true);
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~HeadlessContext() { ImGui::DestroyContext(ctx_); }
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    template <class Body>
    void frame(Body&& body) {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        body();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }

private:
    ImGuiContext* ctx_ = nullptr;
};

rv::Trace long_trace(std::size_t n) {
    std::vector<double> levels(n);
    for (std::size_t k = 0; k < n; ++k) {
        levels[k] = -5.0 - 4e-6 * static_cast<double>(k) + 0.05 * std::sin(static_cast<double>(k) * 0.01);
    }
    rv::TraceHeader h;
    h.number_of_data_pts = n;
    h.sample_spacing_m = 0.04;
    h.fiber_id = "long";
    std::vector<rv::TraceEvent> events(3);
    events[0].kind = rv::EventKind::Start;
    events[1].kind = rv::EventKind::Splice;
    events[1].sample_index = n / 2;
    events[1].loss_db = 0.2;
    events[2].kind = rv::EventKind::End;
    events[2].sample_index = n - 1;
    return rv::Trace(h, rv::Samples(std::move(levels)), std::move(events));
}

void BM_EmptyFrame(benchmark::State& state) {
    HeadlessContext ui;
    for (auto _ : state) ui.frame([] {});
}

void BM_MainWindowFrame(benchmark::State& state) {
    HeadlessContext ui;
    rv::ViewerApp app;
    app.settings.dark = true;
    app.applied_dark = true;
    app.add_trace(long_trace(static_cast<std::size_t>(state.range(0))));
    app.view.reset();
    // The first frames create the windows; a steady frame is what counts.
    for (int i = 0; i < 3; ++i) ui.frame([&] { rv::app_update(app); });
    for (auto _ : state) ui.frame([&] { rv::app_update(app); });
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainWindowFrame)->Arg(4'000'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
