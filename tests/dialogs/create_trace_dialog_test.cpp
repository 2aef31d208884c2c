// The Create-trace dialog as a user meets it: Start from the defaults, the
// messages that grey Start, the range and device combos re-picking the pulse,
// planned events kept in position order, the Settings button, and bad input.
#include "src/dialogs/create_trace_dialog.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "core/synthesize/model_profile.h"
#include "src/app/commands.h"
#include "src/ui/text_format.h"
#include "tests/app/support/dialog_host.h"

namespace rv {
namespace {

TEST(CreateTraceSummary, FollowsPulseRangeLengthAndModel) {
    struct Case {
        double pulse, range, length;
        const char* model;
        bool buffer;
        double buffer_m;
        const char* expected;
    };
    const Case cases[] = {
        {20, 2000, 100, "AQ1000", false, 1000,
         "Pulse 20 ns \u00b7 2000 m \u00b7 100 m fibre \u00b7 0.2053 m/pt \u00b7 9742 pts"},
        {100, 5000, 2500, "AQ1000", false, 1000,
         "Pulse 100 ns \u00b7 5000 m \u00b7 2500 m fibre \u00b7 1.0267 m/pt \u00b7 4870 pts"},
        // A range below fibre + buffer stretches to fibre + buffer + 0.262 x pulse.
        {20, 2000, 1500, "AQ1000", true, 1000,
         "Pulse 20 ns \u00b7 2000 m \u00b7 1500 m fibre \u00b7 0.2053 m/pt \u00b7 12203 pts"},
        {2.5, 500, 12.345, "AQ1000", false, 0,
         "Pulse 2.5 ns \u00b7 500 m \u00b7 12.35 m fibre \u00b7 0.0257 m/pt \u00b7 19455 pts"},
    };
    for (const Case& c : cases) {
        CreateTraceForm form;
        form.pulse_ns = c.pulse;
        form.range_m = c.range;
        form.length_m = c.length;
        form.otdr_model = c.model;
        form.buffer_enabled = c.buffer;
        form.buffer_m = c.buffer_m;
        EXPECT_EQ(create_trace_summary(form), c.expected) << c.pulse << " " << c.range;
    }
}

TEST(CreateTraceSummary, ValuesThatAreNotNumbersNeverBreakTheNote) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf, -1e300, 1e300}) {
        CreateTraceForm form;
        form.pulse_ns = bad;
        form.range_m = bad;
        form.length_m = bad;
        form.buffer_enabled = true;
        form.buffer_m = bad;
        const std::string note = create_trace_summary(form);
        EXPECT_TRUE(note.starts_with("Pulse ")) << note;
        EXPECT_TRUE(note.ends_with(" pts")) << note;
    }
}

class CreateTraceDialog : public test::DialogHost {
public:
    void SetUp() override {
        DialogHost::SetUp();
        // Room for the whole Main tab without scrolling.
        ui.io().DisplaySize = ImVec2(1400, 1000);
        open_create_dialog(*app);
        redraw();
        ui.frames(2);
        redraw();
    }
    CreateTraceForm& form() { return app->create_form; }
    bool start_enabled() { return enabled("Start"); }
    void show_tab(std::string_view tab) {
        click(tab);
        redraw();
    }
    // Opens a combo and chooses one of its items.
    void choose(std::string_view combo, std::string_view item) {
        click(combo);
        redraw();
        click(item);
        redraw();
    }
};

TEST_F(CreateTraceDialog, StartFromTheDefaultsCreatesOneTraceAndSelectsIt) {
    EXPECT_TRUE(start_enabled());
    EXPECT_EQ(shown("Select at least one wavelength."), 0u);
    click("Start");
    ASSERT_EQ(app->traces.size(), 1u);
    EXPECT_EQ(app->traces[0].trace.samples.size(), 9742u);
    EXPECT_EQ(app->selected, std::optional<std::size_t>(0));
    EXPECT_EQ(app->status, "1 trace(s) created. First trace selected.");
    EXPECT_FALSE(form().open);
}

TEST_F(CreateTraceDialog, EnterStartsLikeTheButton) {
    ui.press(key::Enter);
    EXPECT_EQ(app->traces.size(), 1u);
    EXPECT_FALSE(form().open);
}

TEST_F(CreateTraceDialog, NoWavelengthGreysStartWithTheMessageInTheGroupAndUnderTheTabs) {
    click("1550 nm");
    ASSERT_FALSE(form().wavelengths[1].ticked);
    redraw();
    // Once in the Wavelength group, once as the only message under the tabs.
    EXPECT_EQ(shown("Select at least one wavelength."), 2u);
    EXPECT_FALSE(start_enabled());
    ui.press(key::Enter);
    click("Start");
    EXPECT_TRUE(app->traces.empty());
    EXPECT_TRUE(form().open);

    // With a second message both are joined under the tabs.
    show_tab("Additional");
    type_text_into("##file_template", "   ");
    leave_field("create_modal");
    redraw();
    EXPECT_EQ(shown("Select at least one wavelength. \u00b7 File name template is required."), 1u);
    EXPECT_EQ(shown("File name template is required."), 1u);  // in its group

    // A refused Start's text stands under the tab content.
    form().error = "Select at least one wavelength.";
    redraw();
    EXPECT_EQ(shown("Select at least one wavelength."), 1u);
    show_tab("Main");
    EXPECT_EQ(shown("Select at least one wavelength."), 2u);  // the group's and the error text
}

// All nine ranges show in the open list, none scrolled out of it.
TEST_F(CreateTraceDialog, TheRangeListShowsAllNineEntries) {
    click("create_range");
    redraw();
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    ASSERT_FALSE(g.OpenPopupStack.empty());
    const ImGuiWindow* list = g.OpenPopupStack.back().Window;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ScrollMax.y, 0.0f);
    for (const char* item : {"500 m", "1 km", "2 km", "5 km", "10 km", "20 km", "50 km", "100 km", "200 km"}) {
        const auto w = recorded_widget(item);
        ASSERT_TRUE(w.has_value()) << item;
        EXPECT_GE(w->min.y, list->InnerRect.Min.y - 0.5f) << item;
        EXPECT_LE(w->max.y, list->InnerRect.Max.y + 0.5f) << item;
    }
}

TEST_F(CreateTraceDialog, TheRangeComboRepicksAPulseTheModelDoesNotOffer) {
    struct Case {
        double pulse_before;
        const char* range_item;
        double range_after;
        double pulse_after;
    };
    const Case cases[] = {
        {20, "500 m", 500, 20},
        {20, "50 km", 50000, 500},
        {3, "2 km", 2000, 20},
    };
    for (const Case& c : cases) {
        form().range_m = 500;
        form().pulse_ns = c.pulse_before;
        redraw();
        choose("create_range", c.range_item);
        EXPECT_DOUBLE_EQ(form().range_m, c.range_after) << c.range_item;
        EXPECT_DOUBLE_EQ(form().pulse_ns, c.pulse_after) << c.range_item;
    }
    // The pulse combo offers the model's pulses for the range.
    const std::vector<double> offered = pulse_widths_for(form().range_m, form().otdr_model);
    choose("create_pulse", format_pulse_label(offered.back()));
    EXPECT_DOUBLE_EQ(form().pulse_ns, offered.back());
}

TEST_F(CreateTraceDialog, PlannedEventsAreListedInPositionOrderAndTheLastAddedIsSelected) {
    // Untouched inputs: no message, Add greyed.
    EXPECT_FALSE(enabled("Add"));
    EXPECT_EQ(shown("Event position must be between 0 and Fiber length."), 0u);

    type_number("Position, m", "150");  // beyond the 100 m fibre
    leave_field("create_modal");
    redraw();
    EXPECT_EQ(shown("Event position must be between 0 and Fiber length."), 1u);
    EXPECT_FALSE(enabled("Add"));

    for (const double position : {80.0, 20.0, 50.0}) {
        type_number("Position, m", std::to_string(position));
        leave_field("create_modal");
        redraw();
        ASSERT_TRUE(enabled("Add")) << position;
        click("Add");
        const auto& events = form().events;
        ASSERT_FALSE(events.empty());
        ASSERT_TRUE(form().selected_event.has_value());
        EXPECT_DOUBLE_EQ(events[*form().selected_event].position_m, 80.0) << "after adding " << position;
    }
    ASSERT_EQ(form().events.size(), 3u);
    EXPECT_DOUBLE_EQ(form().events[0].position_m, 20.0);
    EXPECT_DOUBLE_EQ(form().events[1].position_m, 50.0);
    EXPECT_DOUBLE_EQ(form().events[2].position_m, 80.0);
    EXPECT_DOUBLE_EQ(form().new_event_position_m, 50.0);  // the inputs keep their values
    redraw();
    EXPECT_EQ(shown("20.000"), 1u);
    EXPECT_EQ(shown("\u2014"), 3u);  // no reflection on any of them

    // A reflective event shows its reflection; Delete removes the selected row.
    click("Reflection event");
    type_number("Position, m", "10");
    leave_field("create_modal");
    click("Add");
    ASSERT_EQ(form().events.size(), 4u);
    EXPECT_EQ(form().events[0].reflection_db, std::optional<double>(-40.0));
    click("planned_event_2");  // 50 m
    click("Delete");
    ASSERT_EQ(form().events.size(), 3u);
    EXPECT_DOUBLE_EQ(form().events[2].position_m, 80.0);
    EXPECT_FALSE(form().selected_event.has_value());
    click("Clear");
    EXPECT_TRUE(form().events.empty());
}

// Adding the first planned event, or clearing the last, leaves the list as
// high as before: the dialog does not shrink and jump under the pointer.
TEST_F(CreateTraceDialog, TheEventListKeepsItsHeightAsEventsComeAndGo) {
    auto layout = [this] {
        redraw();
        const auto dialog = ui.window_rect("create_modal");
        const auto add = recorded_widget("Add");
        EXPECT_TRUE(dialog && add);
        return std::pair{dialog ? dialog->w - dialog->y : 0.0f, add ? add->min.y : 0.0f};
    };
    const auto empty = layout();
    type_number("Position, m", "50");
    leave_field("create_modal");
    click("Add");
    ASSERT_EQ(form().events.size(), 1u);
    EXPECT_EQ(layout(), empty);
    click("Clear");
    EXPECT_EQ(layout(), empty);
}

TEST_F(CreateTraceDialog, ChoosingADeviceCopiesItsIdentityAndRepicksThePulse) {
    app->settings.otdr_devices = {OtdrDevice{1, "MT9090", "123", "MU909014", "6200", "2.1"},
                                  OtdrDevice{2, "AQ7280", "", "", "", ""}};
    form().supplier = "Fibre Co";
    form().range_m = 200000;
    form().pulse_ns = 20000;
    show_tab("Additional");
    choose("create_otdr_combo", "MT9090 (S/N: 123)");
    EXPECT_EQ(form().otdr_model, "MT9090");
    EXPECT_EQ(form().otdr_serial, "123");
    EXPECT_EQ(form().module, "MU909014");
    EXPECT_EQ(form().module_serial, "6200");
    EXPECT_EQ(form().software, "2.1");
    EXPECT_EQ(form().supplier, "Fibre Co");
    EXPECT_DOUBLE_EQ(form().pulse_ns, 2000);  // 20000 ns is not offered by this model
}

TEST_F(CreateTraceDialog, TheOtdrComboNamesTheModelWithoutADevice) {
    form().otdr_model = "AQ1000";
    form().otdr_serial = "";
    show_tab("Additional");
    click("create_otdr_combo");
    redraw();
    EXPECT_TRUE(ui.any_popup_open());
    EXPECT_EQ(form().otdr_model, "AQ1000");
    // Escape closes the list, not the dialog.
    ui.press(key::Escape);
    ui.frames(2);
    EXPECT_TRUE(form().open);
}

TEST_F(CreateTraceDialog, TheSettingsButtonClosesCreateTraceAndOpensSettingsOnItsOtdrTab) {
    app->settings.otdr_devices = {OtdrDevice{1, "MT9090", "123", "", "", ""}};
    form().cable_id = "C-7";
    const CreateTraceForm before = form();
    show_tab("Additional");
    click("Settings");
    EXPECT_FALSE(form().open);
    EXPECT_TRUE(app->settings_open);
    EXPECT_EQ(app->settings_tab, SettingsTab::Otdr);
    EXPECT_EQ(app->settings_edit, app->settings);
    CreateTraceForm after = form();
    after.open = true;
    EXPECT_EQ(after, before);  // the form itself is left as it was
    EXPECT_TRUE(app->traces.empty());
}

TEST_F(CreateTraceDialog, OptionValuesAreGreyedButKeptWhileTheirBoxIsClear) {
    show_tab("Parameters");
    EXPECT_FALSE(enabled("##orl_db"));
    click("Set ORL, dB");
    EXPECT_TRUE(form().set_orl);
    type_number("##orl_db", "42.5");
    leave_field("create_modal");
    click("Set ORL, dB");
    redraw();
    EXPECT_FALSE(enabled("##orl_db"));
    EXPECT_DOUBLE_EQ(form().orl_db, 42.5);

    // Tune loss: checked only while "Tune, dB" is chosen.
    form().tune_loss_db = 12;
    click("APC (Green)");
    redraw();
    EXPECT_EQ(form().begin_connector, BeginConnector::Apc);
    EXPECT_FALSE(enabled("##tune_loss_db"));
    EXPECT_EQ(shown("Tune loss must be between 0 and 10 dB."), 0u);
    click("Tune, dB");
    redraw();
    EXPECT_TRUE(enabled("##tune_loss_db"));
    EXPECT_EQ(shown("Tune loss must be between 0 and 10 dB."), 2u);  // in the group and under the tabs
    EXPECT_FALSE(start_enabled());

    // An attenuation entry out of range counts even for a wavelength not ticked.
    form().tune_loss_db = 1;
    type_number("##attenuation_1650", "11");
    leave_field("create_modal");
    redraw();
    EXPECT_DOUBLE_EQ(form().attenuation_by_wl[1650], 11.0);
    EXPECT_EQ(shown("Attenuation must be between 0 and 10 dB/km."), 2u);
    EXPECT_FALSE(start_enabled());
}

TEST_F(CreateTraceDialog, RangedFieldsStopAtTheirEndsWhileDragging) {
    // Each drag starts near the end it goes past.
    // A value set here can move the centred dialog (a message line comes or
    // goes, and the window takes its new size a frame later): a few frames
    // first, so that the field is found where it now lies.
    auto drag = [&](std::string_view label, float dx) {
        ui.frames(2);
        redraw();
        const ImVec2 at = centre_of(label);
        ui.drag(at, ImVec2(at.x + dx, at.y), 0, 8);
        ui.frames(30);
        redraw();
    };
    form().number = 3;
    drag("Number", -1500);
    EXPECT_EQ(form().number, 1u);
    form().number = 990;
    drag("Number", 1500);
    EXPECT_EQ(form().number, 999u);
    form().renumber_from = 4;
    drag("Renumber fibres as from", -1500);
    EXPECT_EQ(form().renumber_from, 0u);
    drag("Fiber length", -1500);
    EXPECT_DOUBLE_EQ(form().length_m, 0.1);
    form().length_m = 639000;
    drag("Fiber length", 1500);
    EXPECT_DOUBLE_EQ(form().length_m, 640000);

    click("Enabled");
    ASSERT_TRUE(form().buffer_enabled);
    drag("##buffer_m", -1500);
    EXPECT_DOUBLE_EQ(form().buffer_m, 0);
    form().buffer_m = 99000;
    drag("##buffer_m", 1500);
    EXPECT_DOUBLE_EQ(form().buffer_m, 100000);
    click("Enabled");  // greyed: the value stays
    drag("##buffer_m", -1500);
    EXPECT_DOUBLE_EQ(form().buffer_m, 100000);

    show_tab("Parameters");
    click("Indicate the number of repetitions");
    form().repetitions = 9999900;
    drag("##repetitions", 1500);
    EXPECT_EQ(form().repetitions, 10000000u);
    form().repetitions = 50;
    drag("##repetitions", -1500);
    EXPECT_EQ(form().repetitions, 1u);
}

TEST_F(CreateTraceDialog, TypedNumbersAreReadWholeWhenTypingEnds) {
    const double length = form().length_m;
    const std::uint32_t number = form().number;
    struct Case {
        const char* label;
        const char* text;
    };
    for (const Case c : {Case{"Fiber length", "1e400"}, Case{"Fiber length", "12km"}, Case{"Number", "1,5"},
                         Case{"Number", "2.0"}, Case{"Number", "1e400"}}) {
        type_number(c.label, c.text);
        leave_field("create_modal");
        redraw();
    }
    EXPECT_DOUBLE_EQ(form().length_m, length);
    EXPECT_EQ(form().number, number);
    type_number("Fiber length", "250,5");
    leave_field("create_modal");
    EXPECT_DOUBLE_EQ(form().length_m, 250.5);
    type_number("Number", "2");
    leave_field("create_modal");
    EXPECT_EQ(form().number, 2u);
    redraw();
    type_number("Loss, dB", "-0");
    leave_field("create_modal");
    EXPECT_EQ(form().new_event_loss_db, 0.0);
    EXPECT_FALSE(std::signbit(form().new_event_loss_db));
}

// Every kind of bad entry in every field, each followed by Enter: the fields
// keep what they allow, the dialog shows its messages, and an invalid form
// starts nothing.
TEST_F(CreateTraceDialog, BadEntriesFollowedByEnterCreateNothingAndNeverCrash) {
    click("1550 nm");  // so that Enter cannot start while the fields are tried
    const std::vector<std::string> bad_numbers = {"", " ", "nan", "-nan", "inf", "1e999", "-1e999", "abc",
                                                  "\u00e9\u4e2d", "1e308", "99999999999999999999", "-5"};
    struct Field {
        const char* tab;
        const char* label;
    };
    const Field number_fields[] = {
        {"Main", "Number"}, {"Main", "Renumber fibres as from"}, {"Main", "Fiber length"},
        {"Main", "Position, m"}, {"Main", "Loss, dB"}, {"Main", "##buffer_m"},
        {"Parameters", "##attenuation_1310"}, {"Parameters", "##ior_1550"}, {"Parameters", "##scan_time_s"},
    };
    for (const Field& f : number_fields) {
        show_tab(f.tab);
        for (const std::string& text : bad_numbers) {
            type_number(f.label, text);
            ui.press(key::Enter);
            ui.frames(20);
            redraw();
            ASSERT_TRUE(form().open) << f.label << " " << text;
        }
    }
    // The fields held every value to its range and took no non-number; the
    // last entry, -5, was clamped where the field has a range.
    EXPECT_EQ(form().number, 1u);
    EXPECT_EQ(form().renumber_from, 0u);
    EXPECT_DOUBLE_EQ(form().length_m, 0.1);
    EXPECT_DOUBLE_EQ(form().new_event_position_m, -5.0);
    EXPECT_DOUBLE_EQ(form().new_event_loss_db, -5.0);
    EXPECT_DOUBLE_EQ(form().attenuation_by_wl[1310], -5.0);
    EXPECT_DOUBLE_EQ(form().ior_by_wl[1550], -5.0);
    show_tab("Main");
    click("1550 nm");
    show_tab("Parameters");
    EXPECT_EQ(shown_within("Attenuation must be between 0 and 10 dB/km."), 2u);
    EXPECT_EQ(shown_within("Refractive index must be between 1.0 and 2.0."), 2u);
    EXPECT_FALSE(start_enabled());
    show_tab("Main");
    EXPECT_EQ(shown("Event position must be between 0 and Fiber length."), 1u);
    EXPECT_FALSE(enabled("Add"));

    struct Text {
        const char* tab;
        const char* label;
        std::string text;
        const char* message;  // shown in its place, "" for none
    };
    const Text texts[] = {
        {"Main", "##create_date", "", "Use a valid dd/mm/yyyy date."},
        {"Main", "##create_date", "31/02/2025", "Use a valid dd/mm/yyyy date."},
        {"Main", "##create_date", "\u00df\u00df/01/2025", "Use a valid dd/mm/yyyy date."},
        {"Main", "##create_time", "   ", "Use a valid hh:mm:ss time."},
        {"Main", "##create_time", "25:61:61", "Use a valid hh:mm:ss time."},
        {"Additional", "##file_template", " \t ", "File name template is required."},
        {"Additional", "##Fiber ID", "\u00c5s-\u6587\u5b57-\u00df", ""},
        {"Additional", "##Comment", std::string(3000, 'x'), ""},
    };
    for (const Text& t : texts) {
        show_tab(t.tab);
        type_text_into(t.label, t.text);
        ui.press(key::Enter);
        redraw();
        ASSERT_TRUE(form().open) << t.label;
        if (*t.message != 0) {
            EXPECT_GE(shown(t.message), 1u) << t.label << " " << t.text;
        }
    }
    EXPECT_EQ(form().fiber_id, "\u00c5s-\u6587\u5b57-\u00df");
    click("Start");
    EXPECT_TRUE(app->traces.empty());
    EXPECT_TRUE(form().open);
}

// The dialog has one height whatever the tab, in a large window and in the
// smallest: its tab row stays under the pointer when another tab is chosen.
// Neither "Reflection event" nor a validation message under the tabs changes
// it, and the editor's Add button keeps its place when the box is ticked.
TEST_F(CreateTraceDialog, EveryTabHasOneHeightAndAddKeepsItsPlace) {
    for (const ImVec2 display : {ImVec2(1400, 1000), ImVec2(1200, 660), ImVec2(1040, 560)}) {
        SCOPED_TRACE(display.y);
        ui.io().DisplaySize = display;
        ui.frames(3);
        auto layout = [this] {
            ui.frames(2);
            redraw();
            const auto dialog = ui.window_rect("create_modal");
            const auto tab = recorded_widget("Parameters");
            EXPECT_TRUE(dialog && tab);
            return std::pair{dialog ? dialog->w - dialog->y : 0.0f, tab ? tab->min.y : 0.0f};
        };
        show_tab("Main");
        const auto main = layout();
        for (const char* tab : {"Parameters", "Additional", "Main"}) {
            show_tab(tab);
            EXPECT_EQ(layout(), main) << tab;
        }
        const auto add = recorded_widget("Add");
        ASSERT_TRUE(add.has_value());
        click("Reflection event");
        ASSERT_TRUE(form().new_event_reflective);
        EXPECT_EQ(layout(), main);
        EXPECT_EQ(recorded_widget("Add")->min.y, add->min.y);
        click("Reflection event");
        click("1550 nm");  // no wavelength: a message under the tabs
        ASSERT_FALSE(start_enabled());
        EXPECT_EQ(layout(), main);
        click("1550 nm");
    }
}

// In the smallest window each tab of the form stays inside the window with
// its Start button.
TEST_F(CreateTraceDialog, EveryTabFitsTheSmallestWindow) {
    ui.io().DisplaySize = ImVec2(1040, 560);
    ui.frames(3);
    for (const char* tab : {"Main", "Parameters", "Additional"}) {
        show_tab(tab);
        ui.frames(2);
        redraw();
        SCOPED_TRACE(tab);
        expect_inside_display("create_modal", "Start");
    }
}

}  // namespace
}  // namespace rv
