// Every real instrument file through the three views: the rows of the
// parameter panel agree with the trace, and the sidebar, the event table and
// the graph draw a finite picture whole and zoomed in.
#include <string>

#include <gtest/gtest.h>

#include "core/formats/open_trace.h"
#include "src/app/viewer_app.h"
#include "src/app/window/central_area.h"
#include "src/app/window/param_panel.h"
#include "src/app/window/sidebar.h"
#include "tests/app/support/panel_host.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

class RealFileViews : public test::PanelHost {};

TEST_F(RealFileViews, EveryReadableFileShowsItsValuesAndAFinitePicture) {
    const auto files = test::sor_testdata_files();
    if (files.empty()) GTEST_SKIP() << "instrument files not present";
    std::optional<CommandRequest> pending;
    host(ImVec2(0, 0), ImVec2(1200, 660), [&] {
        ImGui::BeginChild("left", ImVec2(300, 0));
        (void)show_trace_sidebar(app, palette);
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("middle", ImVec2(580, 0));
        show_central_area(app, pending, palette);
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("right", ImVec2(320, 0));
        show_parameter_panel(app, palette);
        ImGui::EndChild();
    });
    int shown = 0;
    for (const auto& path : files) {
        auto trace = open_trace(path.string());
        if (!trace) continue;  // the older layout is refused by the reader, not here
        const std::size_t samples = trace->samples.size();
        const std::size_t i = app_test::add_opened(app, std::move(*trace), DocumentOrigin::Foreign);
        app.select_trace(i);
        const ParamCards cards = parameter_rows(app);
        ASSERT_EQ(cards.measured.size(), 16u) << path;
        EXPECT_EQ(cards.measured[11].value, std::to_string(samples)) << path;
        EXPECT_EQ(cards.file[4].value, path.filename().string()) << path;
        ui.frame();
        EXPECT_TRUE(drawn_vertices_finite()) << path;
        app.view.zoom_about(0.5, 5.0, min_view_width(app.current_trace()));
        app.view.zoom_about(0.5, 5.0, min_view_width(app.current_trace()));
        ui.frame();
        EXPECT_TRUE(drawn_vertices_finite()) << path;
        ++shown;
    }
    EXPECT_GT(shown, 0);
}

}  // namespace
}  // namespace rv
