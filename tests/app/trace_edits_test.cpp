/*
 * Checks the edits of the selected trace by calling the apply functions on a throwaway app and
 * comparing trace, header, undo history, status line, view and dialogs with values worked out by
 * hand. The usual path is to build a trace, add it to a fresh TestApp, fill the input fields a
 * dialog would fill, apply, then look at app.traces[0]. A successful edit adds one undo entry; a
 * refused one may change nothing but the status. Rename stands apart: it alters the shown name,
 * adds no undo step and reports a bad name through the notice.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/app/commands.h"
#include "src/app/trace_edits.h"
#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"
#include "tests/app/support/edit_state.h"

namespace rv {
namespace {

using app_test::sample_trace;
using app_test::TestApp;
using app_test::add_clean;
using app_test::edit_state;
using app_test::EditState;

// NaN compares false with everything, so a range test such as v < 0 || v > 10 would let it
// through. It does not equal itself either, hence isnan further down.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

Trace with_levels(std::vector<double> levels, double spacing_m) {
    Trace tr;
    tr.header.sample_spacing_m = spacing_m;
    // The size is read before the move, which leaves `levels` without its content.
    tr.header.number_of_data_pts = levels.size();
    tr.samples = Samples(std::move(levels));
    return tr;
}

// A successful edit: one undo entry with the label, redo emptied, modified.
void expect_one_step(const ViewerApp& app, std::size_t i, const char* label) {
    // Holds for a trace with no history before the edit, so it fits the first edit only. The size
    // is asserted because back() needs an entry; a failed assertion leaves just this helper, and
    // the calling test goes on.
    ASSERT_EQ(app.traces[i].document.undo.size(), 1u) << label;
    EXPECT_EQ(app.traces[i].document.undo.back().label, label);
    EXPECT_TRUE(app.traces[i].document.redo.empty()) << label;
    EXPECT_TRUE(app.is_modified(i)) << label;
}

TEST(TraceEdits, FailingEditsLeaveEverythingAsItWas) {
    struct Case {
        const char* what;
        bool empty_trace;
        // Spoils one input. Some of these functions address traces[0], so the trace under test
        // must be the first one in its app.
        void (*prepare)(ViewerApp&);
        bool (*edit)(ViewerApp&);
        const char* status;
        bool ViewerApp::*open_flag;  // null: the edit has no dialog
    };
    // Several bad values sit right at the limits: -0.001 and 10.001 for attenuation, where 0 and
    // 10 pass, and 1.0 for the index, which has to be above 1.
    const Case cases[] = {
        {"attenuation NaN", false, [](ViewerApp& a) { a.attenuation_input = NaN; }, apply_change_attenuation,
         "Change attenuation failed: Attenuation must be between 0 and 10 dB/km.", &ViewerApp::attenuation_open},
        {"attenuation infinite", false, [](ViewerApp& a) { a.attenuation_input = Inf; }, apply_change_attenuation,
         "Change attenuation failed: Attenuation must be between 0 and 10 dB/km.", &ViewerApp::attenuation_open},
        {"attenuation negative", false, [](ViewerApp& a) { a.attenuation_input = -0.001; },
         apply_change_attenuation, "Change attenuation failed: Attenuation must be between 0 and 10 dB/km.",
         &ViewerApp::attenuation_open},
        {"attenuation above 10", false, [](ViewerApp& a) { a.attenuation_input = 10.001; },
         apply_change_attenuation, "Change attenuation failed: Attenuation must be between 0 and 10 dB/km.",
         &ViewerApp::attenuation_open},
        {"trim without samples", true, [](ViewerApp&) {}, apply_trim, "Trim failed: trace has no samples",
         &ViewerApp::trim_open},
        {"double resolution without samples", true, [](ViewerApp&) {}, apply_double_resolution,
         "Double resolution failed: trace has no samples", nullptr},
        {"trim of a trace without spacing", false, [](ViewerApp& a) { a.traces[0].trace.header.sample_spacing_m = 0.0; },
         apply_trim, "Trim failed: sample spacing is not a finite number above 0", &ViewerApp::trim_open},
        {"parameters with spacing 0", false,
         [](ViewerApp& a) {
             // Starts from the trace's own header, so the spacing is the only field changed to a
             // bad value.
             a.params_edit = a.traces[0].trace.header;
             a.params_edit.sample_spacing_m = 0.0;
         },
         apply_change_params, "Change parameters failed: Sample spacing must be a finite number above 0.",
         &ViewerApp::params_open},
        {"parameters with spacing NaN", false,
         [](ViewerApp& a) {
             a.params_edit = a.traces[0].trace.header;
             a.params_edit.sample_spacing_m = NaN;
         },
         apply_change_params, "Change parameters failed: Sample spacing must be a finite number above 0.",
         &ViewerApp::params_open},
        {"parameters with index 1", false,
         [](ViewerApp& a) {
             a.params_edit = a.traces[0].trace.header;
             a.params_edit.index_of_refraction = 1.0;
         },
         apply_change_params, "Change parameters failed: Index of refraction must be a finite number above 1.",
         &ViewerApp::params_open},
        {"parameters with infinite index", false,
         [](ViewerApp& a) {
             a.params_edit = a.traces[0].trace.header;
             a.params_edit.index_of_refraction = Inf;
         },
         apply_change_params, "Change parameters failed: Index of refraction must be a finite number above 1.",
         &ViewerApp::params_open},
    };
    for (const Case& c : cases) {
        TestApp t;
        Trace tr = sample_trace(50, 1.0);
        tr.header.attenuation_db_km = 0.2;
        if (c.empty_trace) tr.samples = Samples();
        const std::size_t i = add_clean(t.app, tr);
        // An event selection and a zoom are set up first, so that an edit that resets them on
        // failure is noticed.
        t.app.selected_event = 1;
        t.app.view.zoom_about(0.5, 2.0, 0.01);
        const ViewWindow view = t.app.view;
        if (c.open_flag) t.app.*c.open_flag = true;
        c.prepare(t.app);
        // Taken after prepare, which may itself change the trace: one case sets its spacing to 0.
        const EditState before = edit_state(t.app, i);
        EXPECT_FALSE(c.edit(t.app)) << c.what;
        EXPECT_EQ(t.app.status, c.status) << c.what;
        EXPECT_TRUE(edit_state(t.app, i) == before) << c.what;
        EXPECT_FALSE(t.app.is_modified(i)) << c.what;
        if (c.open_flag) {
            EXPECT_TRUE(t.app.*c.open_flag) << c.what;  // stays open for a correction
        }
        EXPECT_EQ(t.app.view, view) << c.what;
        EXPECT_EQ(t.app.selected_event, std::optional<std::size_t>(1)) << c.what;
    }
}

TEST(TraceEdits, NothingHappensWithoutAValidSelectedTrace) {
    for (bool (*edit)(ViewerApp&) : {apply_change_attenuation, apply_trim, apply_noise_reduction,
                                     apply_double_resolution, apply_change_params}) {
        TestApp t;
        t.app.add_trace(sample_trace());
        // Only index 0 exists. Unlike a refused value, a missing trace leaves even the status
        // alone.
        t.app.selected = 3;
        t.app.status = "kept";
        EXPECT_FALSE(edit(t.app));
        EXPECT_EQ(t.app.status, "kept");
        EXPECT_TRUE(t.app.traces[0].document.undo.empty());
    }
}

TEST(TraceEdits, AttenuationLimitsAreAccepted) {
    // Both ends of the range are included, and the header takes the entered value exactly.
    for (double v : {0.0, 10.0}) {
        TestApp t;
        add_clean(t.app, sample_trace(50, 1.0));
        t.app.attenuation_open = true;
        t.app.attenuation_input = v;
        EXPECT_TRUE(apply_change_attenuation(t.app)) << v;
        EXPECT_EQ(t.app.traces[0].trace.header.attenuation_db_km, v);
        EXPECT_FALSE(t.app.attenuation_open);
        expect_one_step(t.app, 0, "Change attenuation");
    }
}

TEST(TraceEdits, AttenuationTurnsTheCurveAboutSampleZeroUpToTheEnd) {
    // 1 m spacing, End event at sample 1500 of 2000.
    std::vector<double> levels(2000);
    for (std::size_t k = 0; k < levels.size(); ++k) levels[k] = -5.0 - 0.0002 * static_cast<double>(k);
    Trace tr = with_levels(levels, 1.0);
    tr.header.attenuation_db_km = 0.20;
    tr.events.push_back(TraceEvent{});
    tr.events.back().kind = EventKind::End;
    tr.events.back().sample_index = 1500;
    TestApp t;
    add_clean(t.app, tr);
    t.app.attenuation_input = 0.30;
    ASSERT_TRUE(apply_change_attenuation(t.app));
    EXPECT_EQ(t.app.status, "Attenuation changed to 0.300 dB/km.");
    const Samples& s = t.app.traces[0].trace.samples;
    EXPECT_EQ(s[0], levels[0]);
    // The slope grows by 0.30 - 0.20 = 0.10 dB/km. Sample 1000 lies at 1 km and drops by 0.1 dB,
    // sample 1500 at 1.5 km by 0.15 dB; sample 0 is the pivot and stays.
    EXPECT_NEAR(s[1000], levels[1000] - 0.1, 1e-12);
    EXPECT_NEAR(s[1500], levels[1500] - 0.15, 1e-12);
    // Samples behind the End event are not tilted, so they are compared exactly.
    for (std::size_t k = 1501; k < levels.size(); ++k) ASSERT_EQ(s[k], levels[k]) << k;
    EXPECT_EQ(t.app.traces[0].trace.header.attenuation_db_km, 0.30);

    // The same value again: an undo step, no sample moves.
    const std::vector<double> now = s.vec();
    // The header now holds 0.30, so the difference is 0, yet the edit still counts as done.
    ASSERT_TRUE(apply_change_attenuation(t.app));
    EXPECT_EQ(t.app.traces[0].trace.samples.vec(), now);
    EXPECT_EQ(t.app.traces[0].document.undo.size(), 2u);
}

TEST(TraceEdits, AttenuationEstimatesTheOldSlopeWhenTheHeaderGivesNone) {
    // A straight 0.25 dB/km line at 2 m per sample, no End event. With a header value
    // no fibre has, or 0 (none given), the fibre's slope is 0.25, so asking for 0.35
    // lowers sample i by 0.1 dB/km x 2i m; a header of 0.15 is taken as it stands.
    std::vector<double> levels(1000);
    for (std::size_t k = 0; k < levels.size(); ++k) levels[k] = -3.0 - 0.25 * 2.0 * static_cast<double>(k) / 1000.0;
    // The tilt is 0.35 minus the old slope: 0.35 - 0.25 = 0.1 where the slope is estimated, 0.35 -
    // 0.15 = 0.2 where the header is used.
    for (const auto& [header, tilt] : {std::pair{NaN, 0.1}, std::pair{0.0, 0.1}, std::pair{0.15, 0.2}}) {
        TestApp t;
        Trace trace = with_levels(levels, 2.0);
        trace.header.attenuation_db_km = header;
        add_clean(t.app, std::move(trace));
        t.app.attenuation_input = 0.35;
        ASSERT_TRUE(apply_change_attenuation(t.app));
        const Samples& s = t.app.traces[0].trace.samples;
        for (std::size_t k : {0u, 1u, 100u, 999u}) {
            // At k = 100 the distance is 0.2 km, so the level drops by 0.02 dB or, for the header
            // of 0.15, by 0.04 dB. Without an End event the tilt reaches the last sample, 999.
            EXPECT_NEAR(s[k], levels[k] - tilt * 2.0 * static_cast<double>(k) / 1000.0, 1e-9) << header << " " << k;
        }
    }
}

TEST(TraceEdits, TrimKeepsTheRangeInEitherOrder) {
    struct Case {
        const char* what;
        double start_m, end_m;
        // The samples expected to be kept: 10 m / 0.5 m is sample 20 and 20 m is sample 40, both
        // included, so 21. An end past the trace is held to sample 99, giving 99 - 20 + 1 = 80.
        // 0.25 m is position 0.5 and goes to 1, 0.75 m is 1.5 and goes to 2; rounding halves to
        // even would start at 0. A NaN start counts as 0.
        std::size_t first, count;
    };
    // 100 samples at 0.5 m (0 .. 49.5 m).
    const Case cases[] = {
        {"in order", 10.0, 20.0, 20, 21},
        {"reversed", 20.0, 10.0, 20, 21},
        {"end beyond the trace", 10.0, 1e6, 20, 80},
        {"infinite end", 10.0, Inf, 20, 80},
        {"negative start", -5.0, 2.0, 0, 5},
        {"NaN start", NaN, 2.0, 0, 5},
        {"one sample", 3.0, 3.0, 6, 1},
        {"halves away from zero", 0.25, 0.75, 1, 2},
    };
    for (const Case& c : cases) {
        TestApp t;
        Trace tr = sample_trace(100, 0.5);
        // Equals none of the expected ranges, so the check below passes only when trim writes a
        // new range, count x 0.5 m.
        tr.header.acquisition_range_m = 123.0;
        TraceEvent at_start;
        // Sits on the first sample kept, the edge where an event is still inside. It is found
        // again by its comment, because its index becomes 0.
        at_start.sample_index = c.first;
        at_start.comment = "at start";
        // Goes in after the first event, so the sample trace must have at least one.
        tr.events.insert(tr.events.begin() + 1, at_start);
        add_clean(t.app, tr);
        t.app.trim_open = true;
        t.app.selected_event = 1;
        t.app.view.zoom_about(0.5, 2.0, 0.01);
        t.app.trim_start_m = c.start_m;
        t.app.trim_end_m = c.end_m;
        ASSERT_TRUE(apply_trim(t.app)) << c.what;
        const Trace& out = t.app.traces[0].trace;
        ASSERT_EQ(out.samples.size(), c.count) << c.what;
        EXPECT_EQ(out.samples[0], tr.samples[c.first]) << c.what;
        EXPECT_EQ(out.samples[c.count - 1], tr.samples[c.first + c.count - 1]) << c.what;
        EXPECT_EQ(out.header.number_of_data_pts, c.count) << c.what;
        EXPECT_EQ(out.header.acquisition_range_m, static_cast<double>(c.count) * 0.5) << c.what;
        // Events inside keep their order shifted by the start; the others go.
        for (const TraceEvent& e : out.events) EXPECT_LT(e.sample_index, c.count) << c.what;
        auto kept = std::find_if(out.events.begin(), out.events.end(),
                                 [](const TraceEvent& e) { return e.comment == "at start"; });
        ASSERT_NE(kept, out.events.end()) << c.what;
        EXPECT_EQ(kept->sample_index, 0u) << c.what;
        EXPECT_EQ(t.app.status, "Trace trimmed.");
        EXPECT_FALSE(t.app.trim_open);
        // The cut changes what positions and event numbers refer to, so trim returns the view to
        // its default and clears the selection, which double resolution does not.
        EXPECT_EQ(t.app.view, ViewWindow{}) << c.what;
        EXPECT_EQ(t.app.selected_event, std::nullopt) << c.what;
        expect_one_step(t.app, 0, "Trim trace");
    }
}

// The moving average as plainly written: the mean over [max(i - h, 0), min(i - h + w, n)).
std::vector<double> plain_moving_average(const std::vector<double>& x, std::size_t w) {
    const std::size_t n = x.size();
    // With an even window one more sample lies before i than after it: w = 4 gives h = 2 and
    // covers i - 2 to i + 1.
    const std::size_t h = w / 2;
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t lo = i >= h ? i - h : 0;
        const std::size_t hi = std::min(i + w - h, n);
        double sum = 0.0;
        for (std::size_t k = lo; k < hi; ++k) sum += x[k];
        // At the ends the window is cut and the divisor shrinks with it: n = 7, w = 4 averages 2
        // samples at i = 0 and 3 at i = 6. w has to be at least 1, or the divisor would be 0.
        out[i] = sum / static_cast<double>(hi - lo);
    }
    return out;
}

TEST(TraceEdits, NoiseReductionIsTheCutMovingWindow) {
    struct Case {
        std::size_t n;
        double percent;
        std::size_t window;  // 0: nothing smoothed
        const char* status;
    };
    // The window is the percentage of n, rounded: 12.5% of 1000 is 125. A window of 0 or 1 changes
    // no sample, and a negative, NaN or infinite percentage does the same, but none of them is
    // refused: each still closes the dialog and adds an undo step.
    const Case cases[] = {
        {1000, 10.0, 100, "Noise reduced by 10%."},
        {1000, 12.5, 125, "Noise reduced by 12.5%."},
        {1000, 0.15, 2, "Noise reduced by 0.15%."},   // 1.5 rounds up to 2
        {1000, 0.14, 0, "Noise reduced by 0.14%."},   // window 1: nothing to do
        {7, 50.0, 4, "Noise reduced by 50%."},        // 3.5 rounds to 4, even window
        {7, 100.0, 7, "Noise reduced by 100%."},
        {7, 250.0, 7, "Noise reduced by 250%."},      // held to 100, shown as entered
        {1000, 0.0, 0, "Noise reduced by 0%."},
        {1000, -5.0, 0, "Noise reduced by -5%."},
        {1000, NaN, 0, "Noise reduced by nan%."},
        {1000, Inf, 0, "Noise reduced by inf%."},
        {1, 50.0, 0, "Noise reduced by 50%."},
        {2, 100.0, 2, "Noise reduced by 100%."},
    };
    for (const Case& c : cases) {
        std::vector<double> levels(c.n);
        for (std::size_t k = 0; k < c.n; ++k) levels[k] = std::sin(0.37 * static_cast<double>(k)) - 0.01 * k;
        TestApp t;
        add_clean(t.app, with_levels(levels, 1.0));
        t.app.noise_open = true;
        t.app.noise_window_percent = c.percent;
        ASSERT_TRUE(apply_noise_reduction(t.app)) << c.status;
        EXPECT_EQ(t.app.status, c.status);
        EXPECT_FALSE(t.app.noise_open);
        expect_one_step(t.app, 0, "Noise reduction");
        // plain_moving_average cannot take 0, so an unsmoothed case is compared with its input.
        const std::vector<double> want = c.window == 0 ? levels : plain_moving_average(levels, c.window);
        const std::vector<double> got = t.app.traces[0].trace.samples.vec();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k) ASSERT_NEAR(got[k], want[k], 1e-9) << c.status << " at " << k;
    }
}

TEST(TraceEdits, NoiseWindowOfTenPercentOnAThousandSamples) {
    std::vector<double> levels(1000);
    // On a ramp the mean is the midpoint of the first and last sample in the window, for instance
    // (450 + 549) / 2 = 499.5.
    for (std::size_t k = 0; k < levels.size(); ++k) levels[k] = static_cast<double>(k);
    TestApp t;
    add_clean(t.app, with_levels(levels, 1.0));
    t.app.noise_window_percent = 10.0;
    ASSERT_TRUE(apply_noise_reduction(t.app));
    const Samples& s = t.app.traces[0].trace.samples;
    EXPECT_DOUBLE_EQ(s[0], 24.5);    // mean of 0..49
    EXPECT_DOUBLE_EQ(s[500], 499.5); // 450..549: 50 before, 49 after
    EXPECT_DOUBLE_EQ(s[999], 974.0); // 949..999
}

TEST(TraceEdits, DoubleResolution) {
    // Each gap gains a midpoint, so 3 samples become 2 x 3 - 1 = 5, the spacing halves from 3 m to
    // 1.5 m and the range stays 9 m.
    Trace tr = with_levels({0.0, 2.0, 4.0}, 3.0);
    tr.header.acquisition_range_m = 9.0;
    // Indices double: 0 stays 0 and 2 becomes 4. 10 lies behind the end of the trace and would
    // become 20, so it is held to the last sample, 4.
    for (std::uint64_t k : {0u, 2u, 10u}) {
        tr.events.push_back(TraceEvent{});
        tr.events.back().sample_index = k;
    }
    TestApp t;
    add_clean(t.app, tr);
    t.app.selected_event = 1;
    t.app.view.zoom_about(0.5, 2.0, 0.01);
    const ViewWindow view = t.app.view;
    handle_command(t.app, Command::DoubleResolution);
    EXPECT_EQ(t.app.status, "Trace resolution doubled.");
    const Trace& out = t.app.traces[0].trace;
    EXPECT_EQ(out.samples.vec(), (std::vector<double>{0.0, 1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(out.header.sample_spacing_m, 1.5);
    EXPECT_EQ(out.header.number_of_data_pts, 5u);
    EXPECT_EQ(out.header.acquisition_range_m, 9.0);
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].sample_index, 0u);
    EXPECT_EQ(out.events[1].sample_index, 4u);
    EXPECT_EQ(out.events[2].sample_index, 4u);
    EXPECT_EQ(t.app.view, view);
    EXPECT_EQ(t.app.selected_event, std::optional<std::size_t>(1));
    expect_one_step(t.app, 0, "Double resolution");

    // One sample stays one sample.
    TestApp one;
    // 2 x 1 - 1 = 1: with no gap there is no midpoint to add.
    add_clean(one.app, with_levels({7.0}, 1.0));
    ASSERT_TRUE(apply_double_resolution(one.app));
    EXPECT_EQ(one.app.traces[0].trace.samples.vec(), std::vector<double>{7.0});
}

TEST(TraceEdits, ChangeParametersReplacesTheWholeHeader) {
    TestApp t;
    add_clean(t.app, sample_trace(80, 1.0));
    const Trace before = t.app.traces[0].trace;
    handle_command(t.app, Command::ChangeParams);
    t.app.params_edit.sample_spacing_m = 4.0;
    t.app.params_edit.fiber_id = "renamed fibre";
    // 0 is replaced by the real number of samples, here 80; the 12 entered further down is kept
    // although there are still 80 samples.
    t.app.params_edit.number_of_data_pts = 0;
    t.app.params_edit.attenuation_db_km = NaN;  // no field is checked
    ASSERT_TRUE(apply_change_params(t.app));
    EXPECT_EQ(t.app.status, "Trace parameters updated.");
    EXPECT_FALSE(t.app.params_open);
    const Trace& out = t.app.traces[0].trace;
    EXPECT_EQ(out.header.sample_spacing_m, 4.0);
    EXPECT_EQ(out.header.fiber_id, "renamed fibre");
    EXPECT_EQ(out.header.number_of_data_pts, 80u);
    EXPECT_TRUE(std::isnan(out.header.attenuation_db_km));
    EXPECT_EQ(out.samples.vec(), before.samples.vec());
    EXPECT_EQ(out.events, before.events);
    expect_one_step(t.app, 0, "Change parameters");

    t.app.params_edit.number_of_data_pts = 12;
    ASSERT_TRUE(apply_change_params(t.app));
    EXPECT_EQ(t.app.traces[0].trace.header.number_of_data_pts, 12u);
}

TEST(TraceEdits, Rename) {
    struct Case {
        const char* name;
        const char* shown;  // null: refused
    };
    const Case cases[] = {
        {"  Route 7 north \t", "Route 7 north"},
        {"a.b-c", "a.b-c"},
        {"", nullptr},
        {"   ", nullptr},
        {"one/two", nullptr},
        {"one\\two", nullptr},
        {" /", nullptr},
    };
    for (const Case& c : cases) {
        TestApp t;
        Trace tr = sample_trace();
        tr.path = "/data/file.sor";
        add_clean(t.app, tr);
        const EditState before = edit_state(t.app, 0);
        t.app.status = "kept";
        t.app.rename_dialog = RenameDialog{c.name, 0};
        EXPECT_EQ(apply_rename(t.app), c.shown != nullptr) << c.name;
        // The dialog closes even when the name is refused, unlike the edit dialogs above, which
        // stay open.
        EXPECT_FALSE(t.app.rename_dialog.has_value());
        EXPECT_TRUE(edit_state(t.app, 0) == before) << c.name;  // not an edit of the trace
        if (c.shown) {
            EXPECT_EQ(t.app.display_name(0), c.shown);
            EXPECT_EQ(t.app.status, std::string("Trace renamed to ") + c.shown + ".");
            EXPECT_FALSE(t.app.notice.has_value());
            EXPECT_EQ(t.app.traces[0].trace.path, "/data/file.sor");
        } else {
            EXPECT_EQ(t.app.notice, std::optional<std::string>("Trace name cannot be empty or contain path separators."));
            // Without a new name, the shown one is the last part of the path.
            EXPECT_EQ(t.app.display_name(0), "file.sor");
            EXPECT_EQ(t.app.status, "kept");
        }
    }

    TestApp gone;
    // The name is valid and the app has no traces, so index 4 is the reason for the refusal.
    gone.app.rename_dialog = RenameDialog{"fine", 4};
    EXPECT_FALSE(apply_rename(gone.app));
    EXPECT_FALSE(gone.app.rename_dialog.has_value());
}

}  // namespace
}  // namespace rv
