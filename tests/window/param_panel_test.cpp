/*
 * Checks the parameter panel from its text rows up to its drawn cards. The row tests put a trace
 * into a test application, select it, call parameter_rows and compare the strings; most look
 * values up by label through as_map, and a few compare rows or labels in order. Most expected
 * values follow by arithmetic from straight_fibre, a trace whose level falls on a straight line.
 * Plain tests cover the card heights and the cutting of long labels and values. The drawing tests
 * host the panel in a test window, run a frame and then read back the recorded widgets, so a frame
 * has to come before any lookup.
 */
#include "src/window/param_panel.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "core/formats/open_trace.h"
#include "core/synthesize/synth_params.h"
#include "core/synthesize/synthesize.h"
#include "src/app/undo_step.h"
#include "src/app/viewer_app.h"
#include "tests/app/support/panel_host.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

// Sets just the three fields that these tests vary; the rest of the event keeps its defaults.
TraceEvent event_at(EventKind kind, std::uint64_t index, double loss) {
    TraceEvent e;
    e.kind = kind;
    e.sample_index = index;
    e.loss_db = loss;
    return e;
}

// 1001 samples 1 m apart falling 1 dB/km from 0 dB; Start at 0, two splices,
// End at `end`.
Trace straight_fibre(std::uint64_t end = 1000) {
    // 1001 points give 1000 steps of 1 m, so the last sample index, 1000, is also the default
    // place of the End event and lies at exactly 1 km.
    std::vector<double> levels(1001);
    for (std::size_t k = 0; k < levels.size(); ++k) levels[k] = -0.001 * static_cast<double>(k);
    TraceHeader h;
    h.sample_spacing_m = 1.0;
    // Twice the sampled length on purpose for the checks: "Range" must read 2.000 km where "Fiber
    // Length" reads 1.000 km, so one value cannot pass for the other.
    h.acquisition_range_m = 2000.0;
    h.wavelength_nm = 1310;
    h.pulse_width_ns = 2.5;
    h.index_of_refraction = 1.4682;
    h.backscatter_coeff_db = -79.44;
    h.fiber_id = "F-7";
    // End stays the last event, which the tests that use events.back() rely on. The reflective
    // event carries a loss of 0.7 dB: counted as a splice it would raise the average from (0.1 +
    // 0.3) / 2 = 0.2 dB to about 0.367 dB.
    return Trace(h, Samples(std::move(levels)),
                 {event_at(EventKind::Start, 0, 0.0), event_at(EventKind::Splice, 300, 0.1),
                  event_at(EventKind::Reflective, 400, 0.7), event_at(EventKind::Splice, 500, 0.3),
                  event_at(EventKind::End, end, 0.0)});
}

// Drops the row order, and of two rows with one label the later wins. Looking up a missing label
// with at() throws, which fails the test.
std::map<std::string, std::string> as_map(const std::vector<ParamRow>& rows) {
    std::map<std::string, std::string> m;
    for (const ParamRow& r : rows) m[r.label] = r.value;
    return m;
}

// Keeps order and duplicates, which as_map loses, so a moved, doubled or missing row shows up.
std::vector<std::string> labels(const std::vector<ParamRow>& rows) {
    std::vector<std::string> out;
    for (const ParamRow& r : rows) out.push_back(r.label);
    return out;
}

class ParamRows : public ::testing::Test {
public:
    // Selects the added trace and returns its index, so that a test can come back to it after
    // selecting another.
    std::size_t select(Trace t) {
        const std::size_t i = app_test::add_opened(app, std::move(t), DocumentOrigin::Foreign);
        app.select_trace(i);
        return i;
    }
    // Declared before the reference below, because members are initialised in order and app is
    // bound to something inside this object.
    app_test::TestApp test_app;
    ViewerApp& app = test_app.app;
};

TEST_F(ParamRows, TotalLossFollowsEveryChangeOfWhatItIsMeasuredFrom) {
    const std::size_t i = select(straight_fibre());
    // Builds the rows anew at each call, so a value left over from before a change would be
    // caught.
    const auto total_loss = [&] { return as_map(parameter_rows(app).measured).at("Total Loss"); };
    EXPECT_EQ(total_loss(), "1.000 dB");
    // A reference into app.traces: it holds as long as no trace is added or removed.
    Trace& t = app.traces[i].trace;
    // The levels changed in place, in the same buffer.
    std::vector<double>& levels = t.samples.mut();
    // The slope becomes 2 dB/km, so the loss over 1000 m goes from 1 dB to 2 dB.
    for (std::size_t k = 0; k < levels.size(); ++k) levels[k] *= 2.0;
    EXPECT_EQ(total_loss(), "2.000 dB");
    // The end of fibre moves to the middle.
    for (TraceEvent& e : t.events) {
        // Half the length at the doubled slope: 500 x 0.002 = 1 dB. The loss returns to its first
        // value, though neither the levels nor the end are those of the start.
        if (e.kind == EventKind::End) e.sample_index = 500;
    }
    EXPECT_EQ(total_loss(), "1.000 dB");
}

// Each trace's measurement is kept in its own document: edits through the undo
// step, undo and redo show at once, and switching traces shows each its own.
TEST_F(ParamRows, MeasuredRowsFollowEditsUndoRedoAndTheSelectedTrace) {
    const std::size_t a = select(straight_fibre());
    // Adding the second trace also selects it, so the first length read below is that of b, 500 m.
    const std::size_t b = select(straight_fibre(500));
    const auto row = [&](const char* label) { return as_map(parameter_rows(app).measured).at(label); };
    EXPECT_EQ(row("Fiber Length"), "0.500 km");
    app.select_trace(a);
    EXPECT_EQ(row("Fiber Length"), "1.000 km");
    ASSERT_TRUE(run_undo_step(app, a, "Set end of fiber", [](Trace& t) {
        // Relies on End being the last event of straight_fibre.
        t.events.back().sample_index = 700;
        return Status{};
    }));
    EXPECT_EQ(row("Fiber Length"), "0.700 km");
    ASSERT_TRUE(run_undo_step(app, a, "Noise reduction", [](Trace& t) {
        // The second step doubles the levels with End already at 700: 700 x 0.002 = 1.4 dB.
        for (double& v : t.samples.mut()) v *= 2.0;
        return Status{};
    }));
    EXPECT_EQ(row("Total Loss"), "1.400 dB");
    // Neither edit was made to b, so it still shows 500 x 0.001 = 0.5 dB.
    app.select_trace(b);
    EXPECT_EQ(row("Fiber Length"), "0.500 km");
    EXPECT_EQ(row("Total Loss"), "0.500 dB");
    app.select_trace(a);
    // Takes back the doubling alone: End stays at 700 and the loss is 700 x 0.001 = 0.7 dB. The
    // next undo moves End back to 1000.
    app.undo();
    EXPECT_EQ(row("Total Loss"), "0.700 dB");
    app.undo();
    EXPECT_EQ(row("Fiber Length"), "1.000 km");
    EXPECT_EQ(row("Total Loss"), "1.000 dB");
    // One redo after two undos brings back the first edit but not the doubling, so the steps below
    // start from End at 700 with the original levels.
    app.redo();
    EXPECT_EQ(row("Fiber Length"), "0.700 km");
    // A failed edit puts the trace back: the value stays that of the trace as it is.
    EXPECT_FALSE(*run_undo_step(app, a, "Trim trace", [](Trace& t) -> Status {
        // The step writes before it refuses. If the 40 dB stayed in the first sample, the level at
        // the start of the fibre would be wrong and the last check would show it.
        t.samples.mut()[0] = 40.0;
        return fail("refused");
    }));
    EXPECT_EQ(row("Total Loss"), "0.700 dB");
}

// The trace is the hand-built straight line, not one from synthesize(), so the expected values can
// be worked out by hand.
TEST_F(ParamRows, MeasuredValuesOfASynthesizedTrace) {
    select(straight_fibre());
    const ParamCards cards = parameter_rows(app);
    // Compares the whole list, so the order of the rows and their exact labels are fixed here; a
    // new row has to be added to this list.
    EXPECT_EQ(labels(cards.measured),
              (std::vector<std::string>{"Fiber Length", "Range", "Cursor A", "Cursor B", "Wavelength", "Pulse Width",
                                        "Attenuation", "LSA (A→B)", "Total Loss", "Number of splices",
                                        "Avg. splice loss", "Number of samples", "Resolution", "Refractive index",
                                        "Backscatter coefficient", "Actual Wavelength"}));
    const auto m = as_map(cards.measured);
    EXPECT_EQ(m.at("Fiber Length"), "1.000 km");
    // Taken from the header's acquisition range, 2000 m, and not from the 1000 m that the samples
    // cover.
    EXPECT_EQ(m.at("Range"), "2.000 km");
    EXPECT_EQ(m.at("Cursor A"), "0.300 km");  // cursors start at 0.3 and 0.8
    EXPECT_EQ(m.at("Cursor B"), "0.800 km");
    EXPECT_EQ(m.at("Wavelength"), "1310 nm");
    EXPECT_EQ(m.at("Pulse Width"), "2.5 ns");
    EXPECT_EQ(m.at("Attenuation"), "1.000 dB/km");
    EXPECT_EQ(m.at("LSA (A→B)"), "1.000 dB/km");
    EXPECT_EQ(m.at("Total Loss"), "1.000 dB");
    EXPECT_EQ(m.at("Number of splices"), "2");  // the reflective event does not count
    EXPECT_EQ(m.at("Avg. splice loss"), "0.200 dB");
    EXPECT_EQ(m.at("Number of samples"), "1001");
    EXPECT_EQ(m.at("Resolution"), "1.0000 m");
    EXPECT_EQ(m.at("Refractive index"), "1.468200");
    EXPECT_EQ(m.at("Backscatter coefficient"), "-79.44 dB");
    EXPECT_EQ(m.at("Actual Wavelength"), "1310.0 nm");

    // The unit is read when the rows are built, so a changed setting shows at the next call:
    // sample 300 reads 300.000 m instead of 0.300 km.
    app.settings.unit = "m";
    EXPECT_EQ(as_map(parameter_rows(app).measured).at("Cursor A"), "300.000 m");
}

TEST_F(ParamRows, TracesFromTheSynthesizerShowTheirOwnValues) {
    const CreateTraceForm form = fresh_create_form(app, nullptr);
    // Two wavelengths asked for give two traces, one for each.
    std::vector<Trace> made = synthesize(synth_params_from_form(form, {1310u, 1550u}));
    ASSERT_EQ(made.size(), 2u);
    for (Trace& t : made) {
        // The expected values are read out first, because the trace is moved into the application
        // a few lines down.
        const std::size_t n = t.samples.size();
        const std::int32_t wl = t.header.wavelength_nm;
        const std::string fiber = t.header.fiber_id;
        app.select_trace(app.add_trace(std::move(t)));
        const ParamCards cards = parameter_rows(app);
        const auto m = as_map(cards.measured);
        EXPECT_EQ(m.at("Number of samples"), std::to_string(n));
        EXPECT_EQ(m.at("Wavelength"), std::to_string(wl) + " nm");
        EXPECT_EQ(m.at("Actual Wavelength"), std::to_string(wl) + ".0 nm");
        // A trace without a fibre ID shows "0" in place of an empty cell.
        EXPECT_EQ(as_map(cards.file).at("Fiber"), fiber.empty() ? "0" : fiber);
        EXPECT_EQ(as_map(cards.file).at("Format"), "SOR");
        // Whatever the synthesizer made, no measured row may be blank or show a number that is not
        // one.
        for (const ParamRow& r : cards.measured) {
            EXPECT_EQ(r.value.find("nan"), std::string::npos) << r.label;
            EXPECT_FALSE(r.value.empty()) << r.label;
        }
    }
}

TEST_F(ParamRows, CursorAndSliceEdgeCases) {
    struct Case {
        const char* what;
        Trace trace;
        double a, b;
        // Holds only the rows that matter to the case; the others are not compared.
        std::map<std::string, std::string> want;
    };
    Trace one = straight_fibre();
    // With a single sample there is no distance to move along, so both cursors read 0.000 km
    // whatever their fractions, and no slope can be fitted between them.
    one.samples = Samples(std::vector<double>{-3.0});
    one.events.clear();
    Trace no_splices = straight_fibre();
    // Removes both splices and leaves the reflective event, so the average has nothing to divide
    // by and a placeholder is expected instead of a number.
    std::erase_if(no_splices.events, [](const TraceEvent& e) { return e.kind == EventKind::Splice; });
    // In the second case End is at 600 and B at 800 m: B still has a position, but the slope is
    // refused. Cursors in reverse order are no error and give the same positive slope as in the
    // usual order.
    const std::vector<Case> cases = {
        {"one sample", one, 0.3, 0.8,
         {{"LSA (A→B)", "— (cursor past break)"}, {"Number of samples", "1"}, {"Cursor A", "0.000 km"},
          {"Cursor B", "0.000 km"}}},
        {"B beyond the end of fibre", straight_fibre(600), 0.3, 0.8,
         {{"LSA (A→B)", "— (cursor past break)"}, {"Cursor B", "0.800 km"}}},
        {"both on one sample", straight_fibre(), 0.5, 0.5, {{"LSA (A→B)", "— (cursor past break)"}}},
        {"B left of A", straight_fibre(), 0.8, 0.3, {{"LSA (A→B)", "1.000 dB/km"}}},
        {"no splices", no_splices, 0.3, 0.8, {{"Number of splices", "0"}, {"Avg. splice loss", " - - -"}}},
    };
    for (const Case& c : cases) {
        // Leaves the new trace as the only one, so nothing carries over from the previous case.
        app.traces.clear();
        select(c.trace);
        // Set after the trace is selected, so that these fractions are the ones in force when the
        // rows are built.
        app.view.cursor_a = c.a;
        app.view.cursor_b = c.b;
        const auto m = as_map(parameter_rows(app).measured);
        for (const auto& [label, value] : c.want) EXPECT_EQ(m.at(label), value) << c.what << ": " << label;
    }
    // Without samples there is no cursor position at all.
    Trace empty = straight_fibre();
    // Only the samples go; the header and events stay, so the dash has to come from the missing
    // samples.
    empty.samples = Samples();
    app.traces.clear();
    select(empty);
    const auto m = as_map(parameter_rows(app).measured);
    EXPECT_EQ(m.at("Cursor A"), "—");
    EXPECT_EQ(m.at("Number of samples"), "0");
}

TEST_F(ParamRows, CursorsCountFromWhereTheFibreStarts) {
    struct Case {
        // Index of the sample where the fibre starts. It is signed because the start can lie
        // before the first sample that is left.
        std::int64_t zero;
        double a, b;
        const char* cursor_a;
        const char* cursor_b;
    };
    const Case cases[] = {
        {0, 0.3, 0.8, "0.300 km", "0.800 km"},
        {200, 0.3, 0.8, "0.100 km", "0.600 km"},     // 200 m of launch fibre in front
        {200, 0.0, 0.2, "-0.200 km", "0.000 km"},    // in the launch fibre, on the start
        {-500, 0.0, 1.0, "0.500 km", "1.500 km"},   // trimmed 500 m beyond the start
    };
    for (const Case& c : cases) {
        app.traces.clear();
        Trace t = straight_fibre();
        t.zero.index = c.zero;
        select(t);
        app.view.cursor_a = c.a;
        app.view.cursor_b = c.b;
        const auto m = as_map(parameter_rows(app).measured);
        // The position is the cursor's sample less the zero index. With zero at 200, A at 0.3 is
        // sample 300 and reads 100 m; with zero at -500, A at 0.0 reads 0 + 500 = 500 m.
        EXPECT_EQ(m.at("Cursor A"), c.cursor_a) << c.zero;
        EXPECT_EQ(m.at("Cursor B"), c.cursor_b) << c.zero;
        EXPECT_EQ(m.at("Fiber Length"), "1.000 km") << c.zero;  // a length between events stays
    }
}

TEST_F(ParamRows, FileAndInstrumentRowsShowOnlyWhatIsThere) {
    Trace t = straight_fibre();
    t.header.otdr_serial = "SN-1";  // no model: the serial alone shows no instrument rows
    // The format is stored in lower case and shown in capitals. As no path is set, "Source" shows
    // a dash.
    t.format = "trc";
    select(t);
    EXPECT_EQ(parameter_rows(app).file,
              (std::vector<ParamRow>{{"Fiber", "F-7"}, {"Type", "Standard"}, {"Condition", "Build"},
                                     {"Format", "TRC"}, {"Source", "—"}}));

    Trace full = straight_fibre();
    full.header.fiber_id.clear();
    // The model alone brings in all five instrument rows; those without a value show a dash
    // instead of being left out.
    full.header.otdr_model = "MX-1";
    full.header.supplier = "Acme";
    // Only the last part of the path is to appear, and the space in the folder name must not
    // disturb that.
    full.path = "/data/run 7/fibre-12.sor";
    app.traces.clear();
    select(full);
    EXPECT_EQ(parameter_rows(app).file,
              (std::vector<ParamRow>{{"Fiber", "0"}, {"Type", "Standard"}, {"Condition", "Build"}, {"Format", "SOR"},
                                     {"Source", "fibre-12.sor"}, {"OTDR", "MX-1"}, {"OTDR S/N", "—"},
                                     {"Module", "—"}, {"Software", "—"}, {"Supplier", "Acme"}}));
}

// An empty application is a normal state: the call gives two empty lists.
TEST_F(ParamRows, NoTraceSelectedGivesNoRows) {
    const ParamCards cards = parameter_rows(app);
    EXPECT_TRUE(cards.measured.empty());
    EXPECT_TRUE(cards.file.empty());
}

TEST_F(ParamRows, RealInstrumentFile) {
    const auto files = test::sor_testdata_files();
    const auto it = std::find_if(files.begin(), files.end(), [](const std::filesystem::path& p) {
        return p.filename() == "example1-noyes-ofl280.sor";
    });
    // Has to come before the iterator is read, since the file may not be in the test data.
    RV_REQUIRE_TESTDATA(it != files.end(), "instrument files not present");
    auto opened = open_trace(it->string());
    ASSERT_TRUE(opened.has_value()) << opened.error();
    select(std::move(*opened));
    const ParamCards cards = parameter_rows(app);
    const auto m = as_map(cards.measured);
    EXPECT_EQ(m.at("Number of samples"), "30000");
    EXPECT_EQ(m.at("Wavelength"), "1550 nm");
    EXPECT_EQ(m.at("Refractive index"), "1.467500");
    EXPECT_EQ(cards.measured.size(), 16u);
    const auto f = as_map(cards.file);
    // The ID is text, so its leading zeros stay.
    EXPECT_EQ(f.at("Fiber"), "009");
    EXPECT_EQ(f.at("Format"), "SOR");
    EXPECT_EQ(f.at("Source"), "example1-noyes-ofl280.sor");
    EXPECT_EQ(f.at("OTDR"), "OFL280C-100");
    EXPECT_EQ(f.at("Supplier"), "Noyes");
    // Five rows that are always expected plus the five instrument rows, present because the file
    // names a model.
    EXPECT_EQ(cards.file.size(), 10u);
}

// Both cards end on a whole row. The first holds all 16 rows (444) once the
// panel leaves 130 for the second, else as many as fit in the panel less 130,
// 4 at least; the second takes the rest, 3 rows at least. 910 is the panel of a
// 1920 x 1080 window, 598 of 1366 x 768, 390 of the smallest, 1040 x 560.
TEST(ParamCardHeights, FollowThePanelHeightWithinTheirBoundsOnWholeRows) {
    struct Case {
        float h, first, second;
    };
    // The heights fit 28 plus 26 a row, with 8 between the cards. At 573 the first may take 573 -
    // 130 = 443, just short of 444, so it drops to 15 rows, 418; then 573 - 418 - 8 = 147 is left,
    // room for 4 rows, 132. At 574 it holds all 16. At 200 and 0 the minimum rows win, and the
    // cards are taller than the panel.
    const Case cases[] = {
        {910.0f, 444.0f, 444.0f}, {700.0f, 444.0f, 236.0f}, {598.0f, 444.0f, 132.0f}, {574.0f, 444.0f, 106.0f},
        {573.0f, 418.0f, 132.0f}, {500.0f, 366.0f, 106.0f}, {495.0f, 340.0f, 132.0f}, {390.0f, 236.0f, 132.0f},
        {280.0f, 132.0f, 132.0f}, {200.0f, 132.0f, 106.0f}, {0.0f, 132.0f, 106.0f},
    };
    for (const Case& c : cases) {
        const auto [a, b] = parameter_card_heights(c.h);
        EXPECT_FLOAT_EQ(a, c.first) << c.h;
        EXPECT_FLOAT_EQ(b, c.second) << c.h;
    }
}

TEST(ParamLabels, LongLabelsAreCutTo25CharactersAndAnEllipsis) {
    EXPECT_EQ(parameter_label_text("Backscatter coefficient"), "Backscatter coefficient");
    // One character over 25 is kept, as replacing it by the ellipsis would make the label no
    // shorter. Cutting starts at 27.
    EXPECT_EQ(parameter_label_text(std::string(26, 'x')), std::string(26, 'x'));
    EXPECT_EQ(parameter_label_text(std::string(27, 'x')), std::string(25, 'x') + "…");
}

// Values that do not fit beside their label are cut with "…" so that they
// never run into it; values that fit stay whole.
TEST(ParamValues, LongValuesAreCutToTheRoomBesideTheirLabel) {
    test::UiFixture ui;
    ui.frame([] {
        // These two styles must match those the panel measures with, or the width checks below
        // lose their meaning.
        const TextStyle label_style{FontFamily::Proportional, 12.0f};
        const TextStyle value_style{FontFamily::Monospace, 11.0f};
        const std::string file = "example4-exfo-ftb4ftbx730c-mfdgainer-1310nm.sor";
        // The card of a 296-wide panel: 286 wide, 284 inside its outline.
        for (const float row : {284.0f, 250.0f, 200.0f}) {
            const std::string shown = parameter_value_text("Source", file, row);
            EXPECT_TRUE(shown.ends_with("…")) << row;
            // The ellipsis takes several bytes in UTF-8, so its length is taken from the string
            // instead of being counted as one.
            EXPECT_TRUE(file.starts_with(shown.substr(0, shown.size() - std::string("…").size()))) << row;
            const float used = text_size(label_style, "Source").x + 8 + text_size(value_style, shown).x;
            // Label, a gap of 8 and value share the row less 22: for a row of 284 that is 262.
            EXPECT_LE(used, row - 22) << row;
            // In a monospace font every character is as wide as "W". If less than one such width,
            // plus 1 of tolerance, is left over, no further character would have fitted, so the
            // text is not cut too early.
            EXPECT_GT(used, row - 22 - text_size(value_style, "W").x - 1) << "as much as fits, " << row;
        }
        EXPECT_EQ(parameter_value_text("Fiber Length", "42.132 km", 284), "42.132 km");
        EXPECT_EQ(parameter_value_text("LSA (A→B)", "— (cursor past break)", 284), "— (cursor past break)");
        // No room at all leaves the ellipsis alone.
        EXPECT_EQ(parameter_value_text("Source", file, 10), "…");
    });
}

// Hosts the real panel at a fixed place, so that card edges can be computed from
// parameter_card_heights and compared with the rows recorded while drawing.
class ParamPanelDrawing : public test::PanelHost {
public:
    // A trace with all ten file rows and a long source name, shown in a panel
    // 286 wide (that of a 1200-wide window less its margin) and `height` high
    // at (880, 100).
    void show(float height) {
        Trace t = straight_fibre();
        t.path = "/data/example4-exfo-ftb4ftbx730c-mfdgainer-1310nm.sor";
        // Setting a model is what makes the five instrument rows appear, for ten file rows in
        // total.
        t.header.otdr_model = "FTB-4 Pro / FTBx-730C MFD Gainer";
        t.header.supplier = "EXFO";
        app_test::add_opened(app, std::move(t), DocumentOrigin::Foreign);
        // A test may call show() several times; each call adds a trace, and the newest is the one
        // drawn.
        app.select_trace(app.traces.size() - 1);
        ui.io().DisplaySize = ImVec2(1200, 900);
        host(ImVec2(880, 100), ImVec2(286, height), [this] { show_parameter_panel(app, palette); });
        // Draws once, so that the widgets are recorded before a test looks them up.
        ui.frame();
    }
    // A missing widget fails the test without ending it, and the 0 returned only keeps the
    // comparison going.
    static float bottom(const std::string& label) {
        const auto w = recorded_widget(label);
        EXPECT_TRUE(w.has_value()) << label;
        return w ? w->max.y : 0.0f;
    }
};

// In a panel 560 high the first card holds 15 of its 16 rows (418: the panel
// less 130, on whole rows), the second 4 of its 10. Every row of both cards
// can be scrolled into view.
TEST_F(ParamPanelDrawing, CardsWhoseRowsDoNotFitScrollWithTheWheel) {
    show(560.0f);
    // Gives 418 and 132, so the first card ends at y = 518 and, after the gap of 8, the second at
    // 658.
    const auto [h1, h2] = parameter_card_heights(560.0f);
    const float first_bottom = 100.0f + h1;
    const float second_bottom = first_bottom + 8.0f + h2;
    EXPECT_GT(bottom("Actual Wavelength"), first_bottom);
    EXPECT_GT(bottom("Supplier"), second_bottom);

    // A negative amount scrolls down. The pointer is in the middle of the first card, so only that
    // card should move.
    ui.wheel(ImVec2(1000, 100 + h1 / 2), -3.0f);
    // Draws the rows at their new scroll position, which the lookups below read.
    ui.frame();
    EXPECT_LE(bottom("Actual Wavelength"), first_bottom);
    EXPECT_GT(bottom("Supplier"), second_bottom) << "the other card stays";
    // The point 20 above the lower edge is inside the second card. Six of its rows are hidden,
    // against one in the first, hence the longer turn of the wheel.
    ui.wheel(ImVec2(1000, second_bottom - 20), -5.0f);
    ui.frame();
    EXPECT_LE(bottom("Supplier"), second_bottom);
    EXPECT_TRUE(drawn_vertices_finite());
}

// At every panel height both cards end on a whole row: each of their rows
// lies inside its card (its bottom line on the card's outline) or wholly
// below it, behind the scroll; none is cut in half. Rows that all fit leave
// nothing to scroll.
TEST_F(ParamPanelDrawing, BothCardsEndOnAWholeRow) {
    const std::vector<std::string> measured = {
        "Fiber Length", "Range", "Cursor A", "Cursor B", "Wavelength", "Pulse Width", "Attenuation", "LSA (A→B)",
        "Total Loss", "Number of splices", "Avg. splice loss", "Number of samples", "Resolution",
        "Refractive index", "Backscatter coefficient", "Actual Wavelength"};
    const std::vector<std::string> file = {"Fiber",    "Type",     "Condition", "Format",   "Source",
                                           "OTDR",     "OTDR S/N", "Module",    "Software", "Supplier"};
    // Takes in both sides of a change in the row count, such as 560 with 15 rows in the first card
    // and 574 with all 16.
    for (const float height : {280.0f, 390.0f, 400.0f, 480.0f, 495.0f, 560.0f, 574.0f, 598.0f, 900.0f}) {
        show(height);
        const auto [h1, h2] = parameter_card_heights(height);
        const float first_bottom = 100.0f + h1;
        const float second_bottom = first_bottom + 8.0f + h2;
        struct Card {
            // Refers to one of the lists above, which outlive the loop.
            const std::vector<std::string>& labels;
            float bottom;
            const char* id;
            std::size_t fewest;  // rows shown at the least
        };
        for (const Card& card :
             {Card{measured, first_bottom, "measured_card", 4}, Card{file, second_bottom, "file_card", 3}}) {
            std::size_t inside = 0;
            for (const std::string& label : card.labels) {
                const auto row = recorded_widget(label);
                ASSERT_TRUE(row.has_value()) << label;
                const bool whole = row->max.y <= card.bottom;
                // A row that is not whole must start at the card's lower edge or beyond; 1 is
                // allowed because neighbouring rows may share the outline's line.
                EXPECT_TRUE(whole || row->min.y >= card.bottom - 1.0f) << height << " " << label;
                // Counts the row if it is whole, as a bool adds 0 or 1.
                inside += whole;
            }
            EXPECT_GE(inside, card.fewest) << height << " " << card.id;
            const ImGuiWindow* area = nullptr;
            for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
                // The name is searched for the ID, because the full name of an ImGui child window
                // also contains its parent's name.
                if (std::string_view(w->Name).find(card.id) != std::string_view::npos) area = w;
            }
            ASSERT_NE(area, nullptr) << card.id;
            // The scrollbar must be there exactly when some row is left out, neither missing nor
            // shown for nothing.
            EXPECT_EQ(area->ScrollbarY, inside < card.labels.size()) << height << " " << card.id;
        }
        if (height >= 574.0f) {
            EXPECT_FLOAT_EQ(h1, 444.0f) << "all 16 rows, " << height;
        }
    }
}

TEST_F(ParamPanelDrawing, ACutValueShowsWholeWhilePointedAt) {
    // At 700 the second card is 236 high and holds 8 rows, so "Source", the fifth, is in view
    // without scrolling.
    show(700.0f);
    const std::string whole = "example4-exfo-ftb4ftbx730c-mfdgainer-1310nm.sor";
    const auto source = recorded_widget("Source");
    ASSERT_TRUE(source.has_value());
    auto shown_whole = [&] {
        const auto& texts = recorded_texts();
        return std::find(texts.begin(), texts.end(), whole) != texts.end();
    };
    // Recording is switched on again before each frame whose texts are read, so that the check
    // concerns that frame.
    set_widget_recording(true);
    ui.frame();
    EXPECT_FALSE(shown_whole());
    // The position was looked up before the first recording, and the rows do not move between
    // these frames.
    ui.move(source->centre());
    set_widget_recording(true);
    ui.frame();
    EXPECT_TRUE(shown_whole());
    // A value that fits has nothing more to show.
    ui.move(centre_of("Fiber Length"));
    set_widget_recording(true);
    ui.frame();
    EXPECT_FALSE(shown_whole());
    // Stricter than the line above: not only the file name but no text whatsoever is recorded, so
    // the frame with the whole name must not leak into this one.
    EXPECT_EQ(recorded_texts().size(), 0u);
}

TEST_F(ParamPanelDrawing, LowPanelsAndMissingTracesDrawFinite) {
    // No trace exists in the first round only; later rounds start with the one added before. At
    // 120 the cards' minimum heights, 132 and 106, are more than the panel has.
    for (const float h : {120.0f, 300.0f, 560.0f}) {
        host(ImVec2(880, 100), ImVec2(296, h), [this] { show_parameter_panel(app, palette); });
        EXPECT_TRUE(drawn_vertices_finite()) << h;
        app_test::add_opened(app, straight_fibre(), DocumentOrigin::Foreign);
        app.select_trace(app.traces.size() - 1);
        ui.frame();
        EXPECT_TRUE(drawn_vertices_finite()) << h;
    }
}

}  // namespace
}  // namespace rv
