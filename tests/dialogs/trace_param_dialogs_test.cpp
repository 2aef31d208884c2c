// The trace parameter dialogs as a user meets them: Rename refusing blank
// names and path separators, the ranged fields held while dragging and typing,
// whole wavelengths, trim ends in either order, and bad entries with Enter.
#include "src/dialogs/trace_param_dialogs.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/edit/sample_edits.h"
#include "src/app/commands.h"
#include "tests/app/support/dialog_host.h"
#include "tests/app/support/widget_recorder.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

// A name is judged as a whole, in both directions: a refused character anywhere refuses it, as the
// tab in "a\tb" does, while blanks around a good name do no harm.
TEST(RenameName, BlankNamesAndPathSeparatorsAreRefused) {
    struct Case {
        const char* name;
        bool valid;
    };
    // The rows with dots show where the end of a name lies: "Span. " is refused because the blank
    // after the dot does not hide it, ".." ends with a dot too, and "Span A.sor" passes because
    // its dot is inside.
    const Case cases[] = {
        {"", false},          {"   ", false},        {"\t \n", false},    {"a/b.sor", false}, {"a\\b.sor", false},
        {"/", false},         {" \\ ", false},       {"Fibre 7", true},   {"  Fibre 7  ", true},
        {"Trace_001.sor", true}, {"\u00c5s \u6587", true}, {"..", false}, {"Span A: B?", false},
        {"a<b>", false},      {"\"q\"", false},      {"a|b", false},      {"*", false},        {"a\tb", false},
        {"Span.", false},     {"Span. ", false},     {"Span A.sor", true},
    };
    for (const Case& c : cases) EXPECT_EQ(rename_name_valid(c.name), c.valid) << '"' << c.name << '"';
}

// Each test starts with one synthesized trace at index 0, which trace(), rename() and
// display_name(0) all rely on. The dialogs are then driven through the app's state and simulated
// input.
class TraceParamDialogs : public test::DialogHost {
public:
    void SetUp() override {
        DialogHost::SetUp();
        add_synthesized_trace();
        redraw();
    }
    // Gives the command the way the app handles it, then draws several frames: an ImGui popup
    // needs more than one to open and take its size, and the tests aim the mouse at the places of
    // its widgets.
    void command(Command c) {
        handle_command(*app, CommandRequest{c, {}});
        redraw();
        ui.frames(2);
        redraw();
    }
    // Sets the dialog's state directly, so that a test can open it with a name that would be
    // refused, such as "a/b.sor". The name it changes is that of the trace at index 0.
    void rename(const std::string& name) {
        app->rename_dialog = RenameDialog{name, 0};
        redraw();
        ui.frames(2);
        redraw();
    }
    // The reference points into app->traces: there must be a trace, and a reference kept across
    // close_all() or another change of the list would dangle.
    const Trace& trace() { return app->traces[0].trace; }
    // Drags the field far right, then far left: the values it stopped at.
    std::pair<double, double> drag_to_both_ends(std::string_view label, const double& value) {
        // Taken once, so that both drags start on the field itself and not where the first one
        // ended.
        const ImVec2 at = centre_of(label);
        ui.drag(at, ImVec2(at.x + 1500, at.y), 0, 8);
        ui.frames(30);
        // value refers to the live field, so the upper stop has to be copied before the second
        // drag moves it.
        const double high = value;
        ui.drag(at, ImVec2(at.x - 1500, at.y), 0, 8);
        ui.frames(30);
        return {high, value};
    }
};

// A refused name is tried by both ways out of the dialog, Enter and the greyed button. Neither may
// close it or raise a notice, and Cancel then clears the state for the next name.
TEST_F(TraceParamDialogs, RenameGreysItsButtonAndIgnoresEnterForARefusedName) {
    for (const char* bad : {"   ", "a/b.sor", "dir\\x.sor", ""}) {
        rename(bad);
        EXPECT_EQ(shown("Name cannot be empty or contain / or \\."), 1u) << bad;
        EXPECT_FALSE(enabled("Rename")) << bad;
        ui.press(key::Enter);
        click("Rename");
        ASSERT_TRUE(app->rename_dialog.has_value()) << bad;
        EXPECT_FALSE(app->notice.has_value()) << bad;  // refused in the dialog, before the rename
        click("Cancel");
        EXPECT_FALSE(app->rename_dialog.has_value());
    }
    // What Windows refuses in a file name, refused in the same way on every system.
    for (const char* bad : {"Span A: B?", "Span A.", "a|b"}) {
        rename(bad);
        EXPECT_EQ(shown("Name cannot contain < > : \" | ? * or control characters, or end with a dot."), 1u) << bad;
        // The two hints exclude each other: "a|b" has no separator and is not blank, so only the
        // hint about refused characters may show.
        EXPECT_EQ(shown("Name cannot be empty or contain / or \\."), 0u) << bad;
        EXPECT_FALSE(enabled("Rename")) << bad;
        ui.press(key::Enter);
        ASSERT_TRUE(app->rename_dialog.has_value()) << bad;
        click("Cancel");
    }
    rename("  Fibre 7  ");
    EXPECT_EQ(shown("Name cannot be empty or contain / or \\."), 0u);
    EXPECT_TRUE(enabled("Rename"));
    ui.press(key::Enter);
    EXPECT_FALSE(app->rename_dialog.has_value());
    // The name is stored without its outer blanks: "  Fibre 7  " becomes "Fibre 7".
    EXPECT_EQ(app->display_name(0), "Fibre 7");
}

TEST_F(TraceParamDialogs, TypingASeparatorAndEnterInOneGoRenamesNothing) {
    rename("Fibre");
    type_text_into("##rename_name", "Fibre/7\u00e9");
    ui.press(key::Enter);
    ASSERT_TRUE(app->rename_dialog.has_value());
    EXPECT_EQ(app->rename_dialog->name, "Fibre/7\u00e9");  // kept for the user to correct
    EXPECT_NE(app->display_name(0), "Fibre/7\u00e9");
    ui.press(key::Backspace);
    ui.press(key::Backspace);
    type_text_into("##rename_name", "Fibre \u00e9");
    ui.press(key::Enter);
    EXPECT_FALSE(app->rename_dialog.has_value());
    EXPECT_EQ(app->display_name(0), "Fibre \u00e9");
}

// Rename opens with the caret in its field and the name selected: what is
// typed at once replaces the name and Enter renames. The same on the second
// opening, when ImGui remembers the field's caret from the first.
TEST_F(TraceParamDialogs, RenameTakesTypedTextAtOnce) {
    for (const std::string typed : {"Fibre 9", "Span B"}) {
        rename(app->display_name(0));
        // No click comes first: the text goes to whatever has the keyboard focus, so this fails if
        // the dialog opens without the caret in its field. If the old name were not selected, the
        // typed text would be added to it.
        ui.type_text(typed);
        ASSERT_TRUE(app->rename_dialog.has_value());
        EXPECT_EQ(app->rename_dialog->name, typed);
        ui.press(key::Enter);
        EXPECT_FALSE(app->rename_dialog.has_value());
        EXPECT_EQ(app->display_name(0), typed);
    }
    // With the caret in the field, Escape still closes the dialog without effect.
    rename("Other");
    ui.press(key::Escape);
    ui.frames(2);
    EXPECT_FALSE(app->rename_dialog.has_value());
    // "Span B" is the name from the last round of the loop; "Other" was only the text in the
    // dialog.
    EXPECT_EQ(app->display_name(0), "Span B");
}

// The Rename button and Enter judge the name of this very frame: a character
// and Enter that arrive in one frame (a quick typist's overlapping keys).
TEST_F(TraceParamDialogs, RenameJudgesTheNameTypedInTheSameFrameAsEnter) {
    const std::string before = app->display_name(0);
    rename("Fibre");
    click("##rename_name");
    // Moves the caret behind the last character, so that "/" is appended and the later Backspace
    // removes just that "/".
    ui.press(key::End);
    // Queues the keys on the input directly and draws a single frame. Calling ui.press() for each
    // key would not put the character and Enter into the same frame, which is the case under test.
    auto char_and_enter = [&](int char_key, char32_t c) {
        // enabled("Rename") has to tell of this one frame. A redraw() afterwards would draw the
        // button again with the name already known, and a button that is greyed one frame late
        // would pass.
        set_widget_recording(true);
        ui.input().press(char_key);
        // Backspace types no text, so its call passes 0 and only the key is sent.
        if (c != 0) ui.input().character(c);
        ui.input().press(key::Enter);
        ui.input().release(char_key);
        ui.input().release(key::Enter);
        ui.frame();  // the character and Enter
    };
    char_and_enter('/', U'/');
    ASSERT_TRUE(app->rename_dialog.has_value());
    EXPECT_EQ(app->rename_dialog->name, "Fibre/");
    EXPECT_FALSE(enabled("Rename"));  // greyed in the frame that typed the "/"
    EXPECT_FALSE(app->notice.has_value());
    EXPECT_EQ(app->display_name(0), before);
    // Lets input still waiting after the single frame, such as key releases, through before the
    // mouse is used again.
    ui.run_queued();

    click("##rename_name");
    ui.press(key::End);
    char_and_enter(key::Backspace, 0);  // the "/" goes and Enter renames in one frame
    // The name before this frame was "Fibre/". Had Enter been judged by that, the dialog would
    // still be open.
    EXPECT_FALSE(app->rename_dialog.has_value());
    EXPECT_EQ(app->display_name(0), "Fibre");
}

TEST_F(TraceParamDialogs, RangedFieldsStopAtTheirEndsWhileDragging) {
    // Each drag starts near one end and goes well past it.
    command(Command::ChangeAttenuation);
    ASSERT_TRUE(app->attenuation_open);
    app->attenuation_input = 9.7;
    // Only the upper stop is used here. The lower one has its own drag below, starting from 0.3.
    EXPECT_DOUBLE_EQ(drag_to_both_ends("Attenuation, dB/km", app->attenuation_input).first, 10.0);
    app->attenuation_input = 0.3;
    const ImVec2 a = centre_of("Attenuation, dB/km");
    ui.drag(a, ImVec2(a.x - 1500, a.y), 0, 8);
    EXPECT_DOUBLE_EQ(app->attenuation_input, 0.0);
    click("Cancel");
    command(Command::NoiseReduction);
    ASSERT_TRUE(app->noise_open);
    // One call covers both ends, and the pair is compared exactly: the field must stop on 100 and
    // 0, not merely near them.
    EXPECT_EQ(drag_to_both_ends("Window, %", app->noise_window_percent), std::make_pair(100.0, 0.0));
    click("Cancel");
    command(Command::ChangeParams);
    ASSERT_TRUE(app->params_open);
    // The wavelength is a whole number, so drag_to_both_ends would bind its const double& to a
    // temporary copy and never see the drag. The two drags are therefore written out, from 50
    // below the top and 49 above the bottom.
    app->params_edit.wavelength_nm = 99950;
    const ImVec2 at = centre_of("Wavelength, nm");
    ui.drag(at, ImVec2(at.x + 1500, at.y), 0, 8);
    ui.frames(30);
    EXPECT_EQ(app->params_edit.wavelength_nm, 100000);
    app->params_edit.wavelength_nm = 50;
    ui.drag(at, ImVec2(at.x - 1500, at.y), 0, 8);
    EXPECT_EQ(app->params_edit.wavelength_nm, 1);
}

TEST_F(TraceParamDialogs, AFreshAttenuationDialogAppliesItsValueOnTheFirstEnter) {
    command(Command::ChangeAttenuation);
    // Enter is pressed with nothing typed, so the prefilled value must itself be one that the edit
    // accepts.
    const double prefilled = app->attenuation_input;
    ui.press(key::Enter);
    EXPECT_FALSE(app->attenuation_open);
    EXPECT_DOUBLE_EQ(trace().header.attenuation_db_km, prefilled);
}

TEST_F(TraceParamDialogs, AttenuationOfAnyInstrumentFileAppliesOnTheFirstEnter) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files");
    for (const auto& file : files) {
        // The trace from SetUp or the previous file has to go first: trace() reads index 0, which
        // must be the file just opened.
        app->close_all();
        app->open_trace_path(file.string());
        if (app->traces.empty()) continue;  // a file the readers refuse
        const double header = trace().header.attenuation_db_km;
        command(Command::ChangeAttenuation);
        const double prefilled = app->attenuation_input;
        EXPECT_GE(prefilled, 0.0) << file;
        EXPECT_LE(prefilled, 10.0) << file;
        // A header value within 0 to 10 must appear exactly as it is. Others, NaN and infinities
        // included, only have to end up within the range, as checked above.
        if (std::isfinite(header) && header >= 0.0 && header <= 10.0) {
            EXPECT_EQ(prefilled, header) << file;
        }
        ui.press(key::Enter);
        EXPECT_FALSE(app->attenuation_open) << file << ": " << app->status;
        EXPECT_EQ(app->status.rfind("Attenuation changed to", 0), 0u) << file << ": " << app->status;
    }
}

// NaN is the case to watch when changing this: all its ordered comparisons are false, so a plain
// std::clamp would hand it back unchanged. It has to become 0, as minus infinity does.
TEST(AttenuationWithinRange, HoldsTheHeaderValueToWhatTheEditAccepts) {
    EXPECT_EQ(attenuation_within_range(0.35), 0.35);
    EXPECT_EQ(attenuation_within_range(1136.2), 10.0);
    EXPECT_EQ(attenuation_within_range(-0.1), 0.0);
    EXPECT_EQ(attenuation_within_range(std::nan("")), 0.0);
    EXPECT_EQ(attenuation_within_range(-INFINITY), 0.0);
}

TEST_F(TraceParamDialogs, TypedValuesReachTheDialogWhenTypingEndsHeldToTheRange) {
    struct Case {
        Command command;
        const char* label;
        const char* text;
        double expected;
    };
    // The order of the rows matters: each one changes the same trace, and the checks after the
    // loop expect the last attenuation, 0.25, and the last noise window, 250 held to 100.
    const Case cases[] = {
        {Command::ChangeAttenuation, "Attenuation, dB/km", "50", 10},
        {Command::ChangeAttenuation, "Attenuation, dB/km", "-3", 0},
        {Command::ChangeAttenuation, "Attenuation, dB/km", "0.25", 0.25},
        {Command::NoiseReduction, "Window, %", "-5", 0},
        {Command::NoiseReduction, "Window, %", "250", 100},
    };
    for (const Case& c : cases) {
        command(c.command);
        // A reference to the live value, chosen by the dialog the row opens, so that the checks
        // after Enter see the new number. The copy in before stays as it was.
        const double& typed =
            c.command == Command::NoiseReduction ? app->noise_window_percent : app->attenuation_input;
        const double before = typed;
        type_number(c.label, c.text);
        EXPECT_DOUBLE_EQ(typed, before) << c.label << " " << c.text;  // not while typing
        ui.press(key::Enter);  // ends typing, then applies
        EXPECT_DOUBLE_EQ(typed, c.expected) << c.label << " " << c.text;
        EXPECT_FALSE(app->attenuation_open || app->noise_open) << c.text;
    }
    EXPECT_DOUBLE_EQ(trace().header.attenuation_db_km, 0.25);
    EXPECT_EQ(app->status, "Noise reduced by 100%.");
}

TEST_F(TraceParamDialogs, ChangeParametersTakesWholeWavelengthsAndAnyTexts) {
    command(Command::ChangeParams);
    type_number("Wavelength, nm", "1310.6");
    leave_field("params_modal");
    // A refused entry leaves the value at 1550; it is neither rounded to 1311 nor cut to 1310.
    EXPECT_EQ(app->params_edit.wavelength_nm, 1550);  // not a whole number: refused
    type_number("Wavelength, nm", "1310");
    leave_field("params_modal");
    EXPECT_EQ(app->params_edit.wavelength_nm, 1310);
    type_number("Wavelength, nm", "0");
    leave_field("params_modal");
    EXPECT_EQ(app->params_edit.wavelength_nm, 1);
    // Larger than a 32-bit integer can hold (2147483647), so the number must be held to the range
    // before it is narrowed, or it could wrap to an unrelated wavelength.
    type_number("Wavelength, nm", "99999999999");
    leave_field("params_modal");
    EXPECT_EQ(app->params_edit.wavelength_nm, 100000);
    ui.wheel(centre_of("Wavelength, nm"), -10);  // the text fields lie below the scrolled part
    redraw();
    type_text_into("##Fiber ID", "F\u00e9-\u6587 " + std::string(300, 'f'));
    type_text_into("##OTDR model", "");
    EXPECT_EQ(trace().header.wavelength_nm, 1550);  // nothing reaches the trace before Apply
    ui.press(key::Enter);
    EXPECT_FALSE(app->params_open);
    EXPECT_EQ(trace().header.wavelength_nm, 100000);
    // Only the start is compared, so the test leaves open how much of the 300 letters the field
    // keeps. It does require that the non-ASCII characters come through.
    EXPECT_TRUE(trace().header.fiber_id.starts_with("F\u00e9-\u6587 "));
    EXPECT_EQ(trace().header.otdr_model, "");
    EXPECT_EQ(app->status, "Trace parameters updated.");
}

TEST_F(TraceParamDialogs, TypedNumbersAreReadWholeAndWholeNumbersOnlyWhereTheFieldIsWhole) {
    command(Command::ChangeParams);
    const TraceHeader before = app->params_edit;
    struct Case {
        const char* label;
        const char* text;
    };
    // Each text begins with something readable as a number, and none may be taken in part: "1,4,6"
    // is not 1.4, "20ns" is not 20 and "1e400" is beyond a double. "1,5" is a number, but not a
    // whole one.
    for (const Case c : {Case{"Wavelength, nm", "1e400"}, Case{"Wavelength, nm", "1,5"},
                         Case{"Sample spacing, m", "1e400"}, Case{"Refractive index", "1,4,6"},
                         Case{"Pulse width, ns", "20ns"}}) {
        type_number(c.label, c.text);
        leave_field("params_modal");
    }
    EXPECT_EQ(app->params_edit.wavelength_nm, before.wavelength_nm);
    EXPECT_DOUBLE_EQ(app->params_edit.sample_spacing_m, before.sample_spacing_m);
    EXPECT_DOUBLE_EQ(app->params_edit.index_of_refraction, before.index_of_refraction);
    EXPECT_DOUBLE_EQ(app->params_edit.pulse_width_ns, before.pulse_width_ns);
    type_number("Refractive index", "1,4682");
    leave_field("params_modal");
    EXPECT_DOUBLE_EQ(app->params_edit.index_of_refraction, 1.4682);
    click("Cancel");

    command(Command::ChangeAttenuation);
    type_number("Attenuation, dB/km", "0,35");
    ui.press(key::Enter);  // ends typing and applies in the same frame
    EXPECT_FALSE(app->attenuation_open);
    EXPECT_DOUBLE_EQ(trace().header.attenuation_db_km, 0.35);
}

TEST_F(TraceParamDialogs, ANumberNotTakenAsTypedIsOutlinedInDangerAndNamedInTheStatus) {
    command(Command::ChangeParams);
    const Palette palette = Palette::for_mode(app->applied_dark);
    // The outline is checked before anything is typed, so that the danger colour seen later must
    // come from the entry.
    ASSERT_FALSE(outlined_in("Wavelength, nm", palette.danger));
    ASSERT_TRUE(outlined_in("Wavelength, nm", palette.border));
    struct Case {
        const char* label;
        const char* text;
        const char* status;
        std::int32_t set_to;  // the wavelength held to the range; 0: left as it was
    };
    // Two outcomes are told apart. Text that is refused leaves the value alone, while a whole
    // number outside the range moves it to the nearest end, as "-0" gives 1. Both are reported in
    // the status and outlined.
    const Case cases[] = {
        {"Wavelength, nm", "1,5", "Wavelength, nm: \"1,5\" is not a whole number", 0},
        {"Wavelength, nm", "abc", "Wavelength, nm: \"abc\" is not a number in 1 \u2026 100000", 0},
        {"Wavelength, nm", "1e400", "Wavelength, nm: \"1e400\" is not a number in 1 \u2026 100000", 0},
        {"Wavelength, nm", "-0", "Wavelength, nm: \"-0\" is not in 1 \u2026 100000, set to 1", 1},
        {"Wavelength, nm", "250000", "Wavelength, nm: \"250000\" is not in 1 \u2026 100000, set to 100000", 100000},
        {"Sample spacing, m", "abc", "Sample spacing, m: \"abc\" is not a number", 0},
    };
    for (const Case& c : cases) {
        const std::int32_t before = app->params_edit.wavelength_nm;
        // A marker, so that the message of an earlier row cannot pass for this one's.
        app->status = "before";
        type_number(c.label, c.text);
        leave_field("params_modal");
        EXPECT_EQ(app->status, c.status);
        EXPECT_EQ(app->params_edit.wavelength_nm, c.set_to != 0 ? c.set_to : before) << c.text;
        EXPECT_TRUE(outlined_in(c.label, palette.danger)) << c.label << " " << c.text;
        // Edited again: taken as typed, the outline is the field's own again
        // and the status line keeps what it said.
        type_number(c.label, "1310");
        leave_field("params_modal");
        EXPECT_TRUE(outlined_in(c.label, palette.border)) << c.label << " " << c.text;
        EXPECT_EQ(app->status, c.status);
    }
    EXPECT_TRUE(app->params_open);
}

TEST_F(TraceParamDialogs, EscapeWhileTypingANumberDropsTheTextAndTheNextEscapeCloses) {
    struct Case {
        Command command;
        const char* label;
        // Points at the app's own flag, so each check reads its state at that moment rather than
        // when the table was built.
        const bool* open;
    };
    const Case cases[] = {{Command::ChangeParams, "Wavelength, nm", &app->params_open},
                          {Command::ChangeAttenuation, "Attenuation, dB/km", &app->attenuation_open}};
    for (const Case& c : cases) {
        command(c.command);
        const TraceHeader header = app->params_edit;
        const double attenuation = app->attenuation_input;
        const std::string status = app->status;
        type_number(c.label, "1234");
        // The first Escape belongs to the number being typed: it drops "1234" without reporting
        // anything. Only the second one reaches the dialog.
        ui.press(key::Escape);
        ui.frames(2);
        EXPECT_TRUE(*c.open) << c.label;
        EXPECT_EQ(app->params_edit.wavelength_nm, header.wavelength_nm);
        EXPECT_DOUBLE_EQ(app->attenuation_input, attenuation);
        EXPECT_EQ(app->status, status);
        ui.press(key::Escape);
        ui.frames(2);
        EXPECT_FALSE(*c.open) << c.label;
    }
    EXPECT_EQ(trace().header.wavelength_nm, 1550);
}

TEST_F(TraceParamDialogs, AWholePulseWidthDragsByTheFieldsSpeed) {
    command(Command::ChangeParams);
    app->params_edit.pulse_width_ns = 20;
    redraw();
    const ImVec2 at = centre_of("Pulse width, ns");
    // 13 points at 0.1 each add 1.3, so 20 becomes 21.3. A field that rounded to whole numbers
    // because it started on one would end on 21.
    ui.drag(at, ImVec2(at.x + 13, at.y), 0, 4);  // 0.1 per point
    EXPECT_NEAR(app->params_edit.pulse_width_ns, 21.3, 1e-9);
}

TEST_F(TraceParamDialogs, TrimAcceptsAStartBeyondTheEnd) {
    command(Command::TrimTrace);
    ASSERT_TRUE(app->trim_open);
    const std::size_t before = trace().samples.size();
    type_number("Start, m", "80");
    leave_field("trim_modal");
    type_number("End, m", "20");
    leave_field("trim_modal");
    // Leaving a field neither swaps the two ends nor pulls one to the other: the dialog keeps 80
    // and 20 as typed, and Apply copes with the order.
    EXPECT_DOUBLE_EQ(app->trim_start_m, 80);
    EXPECT_DOUBLE_EQ(app->trim_end_m, 20);
    click("Apply");
    EXPECT_FALSE(app->trim_open);
    // Fewer samples than before, but not none: a reversed range taken literally could cut nothing
    // or leave the trace empty.
    EXPECT_LT(trace().samples.size(), before);
    EXPECT_GT(trace().samples.size(), 0u);
}

TEST_F(TraceParamDialogs, BadEntriesFollowedByEnterApplyOnlyNumbers) {
    // "1e308" is the odd one out: a double can hold it, so a field may take it or hold it to its
    // range. "1e999" overflows a double.
    const char* bad[] = {"", " ", "nan", "-nan", "inf", "1e999", "-1e999", "abc", "\u00e9\u6587", "1e308"};
    struct Field {
        Command command;
        const char* label;
    };
    const Field fields[] = {
        {Command::ChangeAttenuation, "Attenuation, dB/km"}, {Command::NoiseReduction, "Window, %"},
        {Command::TrimTrace, "Start, m"},                   {Command::TrimTrace, "End, m"},
        {Command::ChangeParams, "Sample spacing, m"},       {Command::ChangeParams, "Refractive index"},
        {Command::ChangeParams, "Pulse width, ns"},
    };
    // The rounds share one trace, so whatever an entry changes is carried into the next. A number
    // that spoils the trace may therefore only show up in a later round.
    for (const Field& f : fields) {
        for (const char* text : bad) {
            command(f.command);
            type_number(f.label, text);
            ui.press(key::Enter);
            ui.frames(2);
            const Trace& t = trace();
            ASSERT_GT(t.samples.size(), 0u) << f.label << " " << text;
            EXPECT_TRUE(std::isfinite(t.header.attenuation_db_km)) << f.label << " " << text;
            EXPECT_TRUE(std::isfinite(t.header.sample_spacing_m)) << f.label << " " << text;
            EXPECT_TRUE(std::isfinite(t.header.index_of_refraction)) << f.label << " " << text;
            EXPECT_TRUE(std::isfinite(t.header.pulse_width_ns)) << f.label << " " << text;
            // Looks at every 97th sample only, since this runs for 7 fields with 10 texts each.
            for (std::size_t i = 0; i < t.samples.size(); i += 97) {
                ASSERT_TRUE(std::isfinite(t.samples[i])) << f.label << " " << text;
            }
            // Text the field did not take keeps the dialog and says so.
            if (app->attenuation_open || app->noise_open || app->params_open || app->trim_open) {
                EXPECT_TRUE(app->status.starts_with(std::string(f.label) + ": \"")) << f.label << " " << text;
                // The next round gives its command again and needs the dialog closed first.
                click("Cancel");
            }
        }
    }
}

// The Change-parameters dialog, the tallest of them, stays inside the window
// down to the smallest window, its Apply button included; its fields get the
// room a tall window has, up to 520.
TEST_F(TraceParamDialogs, ChangeParametersFitsTheWindow) {
    struct Case {
        float height, fields;
    };
    // The rows fit the window height less 190, held between 160 and 520: 560 gives 370 and 660
    // gives 470, while 900 would give 710 and is cut to 520, and 300 would give 110 and is raised
    // to 160.
    for (const Case c : {Case{560, 370}, Case{660, 470}, Case{900, 520}, Case{300, 160}}) {
        EXPECT_FLOAT_EQ(params_fields_height(c.height), c.fields) << c.height;
    }
    for (const float height : {560.0f, 660.0f, 1000.0f}) {
        ui.io().DisplaySize = ImVec2(1040, height);
        command(Command::ChangeParams);
        // Extra frames let the dialog settle at the new window height before its place is
        // measured.
        ui.frames(3);
        redraw();
        SCOPED_TRACE(height);
        expect_inside_display("params_modal", "Apply");
    }
}

}  // namespace
}  // namespace rv
