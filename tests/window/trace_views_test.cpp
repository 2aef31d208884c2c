// Every real instrument file through the three views: the rows of the
// parameter panel agree with the trace, and the sidebar, the event table and
// the graph draw a finite picture whole and zoomed in.
#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/formats/open_trace.h"
#include "src/app/viewer_app.h"
#include "src/window/central_area.h"
#include "src/window/param_panel.h"
#include "src/window/sidebar.h"
#include "tests/app/support/panel_host.h"
#include "tests/support/stored_events.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

class RealFileViews : public test::PanelHost {};

TEST_F(RealFileViews, EveryReadableFileShowsItsValuesAndAFinitePicture) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "instrument files not present");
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

// The table, the sidebar and the status line put the begin at 0 and the End where
// the instrument put it (its own stored time, counted from its zero point), within
// a sample: not a launch fibre or a front panel further.
TEST_F(RealFileViews, DistancesCountFromWhereTheFibreStarts) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "instrument files not present");
    int checked = 0;
    for (const auto& path : files) {
        if (!open_trace(path.string())) continue;
        SCOPED_TRACE(path.string());
        app_test::TestApp fresh;
        ViewerApp& a = fresh.app;
        a.settings.unit.assign(1, 'm');  // metres: three decimals of them
        a.open_trace_path(path.string());
        ASSERT_EQ(a.traces.size(), 1u) << a.status;
        const Trace& t = a.traces[0].trace;
        const auto own = test::stored_events(ByteView(*t.file_bytes));
        ASSERT_TRUE(own);
        const auto begin = std::find_if(t.events.begin(), t.events.end(),
                                        [](const TraceEvent& e) { return e.kind == EventKind::Start; });
        const auto end = std::find_if(t.events.begin(), t.events.end(),
                                      [](const TraceEvent& e) { return e.kind == EventKind::End; });
        ASSERT_TRUE(begin != t.events.end() && end != t.events.end());
        EXPECT_EQ(event_row_texts(t, *begin)[1], "0.000");
        const std::string end_km = event_row_texts(t, *end)[1];
        if (own->end()) {
            EXPECT_NEAR(std::stod(end_km) * 1000.0, own->metres(own->end()->time), t.header.sample_spacing_m + 0.5);
        }
        // The sidebar and the status line in metres show the same End.
        const std::string end_m = sidebar_length_text(t, "m");
        EXPECT_NEAR(std::stod(end_m), std::stod(end_km) * 1000.0, 0.5);
        EXPECT_NE(a.status.find(fmt::format(" · {} · ", end_m)), std::string::npos) << a.status;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace rv
