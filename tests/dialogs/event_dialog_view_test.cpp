// The event dialog as a user meets it: each mode shows exactly its blocks,
// the info line in its three pieces, the reflection field greyed but kept,
// the first Enter applying, and any typed number kept for the edit.
#include "src/dialogs/event_dialog_view.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "src/app/event_dialog.h"
#include "tests/app/support/dialog_host.h"
#include "tests/app/support/widget_recorder.h"

namespace rv {
namespace {

// Drives the event dialog through a host that draws real frames over one synthesized trace with
// two events. A test opens the dialog in a mode, acts on it by clicks, keys or typed text, and
// then reads back the recorded widgets, the edit held in app->event_dialog, the status line or the
// trace's own events. The recording shows a drawn frame, so after state is set directly a redraw
// must come before the widgets are looked at. A number passes from typed text to the edit when
// typing ends, and from the edit to the event on Apply. This constant must match the dialog's note
// letter for letter.
constexpr const char* kGuidance =
    "Make sure the blue cursor is set at the end of the event. Edits update the event table and parameters; "
    "edited vendor files are saved as a new copy and never overwrite the original.";

class EventDialogView : public test::DialogHost {
public:
    // The two events differ in their last value, none for event 0 and -40.0 for event 1, so the
    // default event of open() is one that has it.
    void SetUp() override {
        DialogHost::SetUp();
        add_synthesized_trace({{20, 0.2, std::nullopt}, {50, 0.5, -40.0}});
    }
    // The event is selected before the dialog opens, because open_event_dialog() gets only the
    // mode. A failed ASSERT_TRUE leaves this helper alone; the calling test runs on.
    void open(EventDialogMode mode, std::size_t event = 1) {
        app->selected_event = event;
        open_event_dialog(*app, mode);
        ASSERT_TRUE(app->event_dialog.open);
        redraw();
        ui.frames(2);
        redraw();
    }
};

TEST_F(EventDialogView, EachModeShowsExactlyItsBlocks) {
    struct Case {
        // The flags follow the order of the dialog's blocks and are compared with what was drawn,
        // so a block too many fails just like a missing one.
        EventDialogMode mode;
        bool position, loss, reflection, comment, guidance, info;
    };
    const Case cases[] = {
        {EventDialogMode::Add, true, true, true, true, false, false},
        {EventDialogMode::Properties, false, true, true, true, true, true},
        {EventDialogMode::CorrectSplice, false, true, false, false, false, true},
        {EventDialogMode::CorrectReflection, false, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        open(c.mode);
        // The mode goes into the failure messages as its number.
        const int m = static_cast<int>(c.mode);
        EXPECT_EQ(drawn("Position, m"), c.position) << m;
        EXPECT_EQ(drawn("Loss, dB"), c.loss) << m;
        EXPECT_EQ(drawn("Reflective"), c.reflection) << m;
        EXPECT_EQ(drawn("Reflection, dB"), c.reflection) << m;
        EXPECT_EQ(drawn("##Comment"), c.comment) << m;
        EXPECT_EQ(shown(kGuidance), c.guidance ? 1u : 0u) << m;
        EXPECT_EQ(shown("TYPE "), c.info ? 1u : 0u) << m;
        EXPECT_EQ(shown("DISTANCE "), c.info ? 1u : 0u) << m;
        EXPECT_EQ(shown("SLOPE "), c.info ? 1u : 0u) << m;
        // Three pieces have two separators between them, hence 2 where the captions count 1.
        EXPECT_EQ(shown("  \u00b7  "), c.info ? 2u : 0u) << m;
        // Closing here lets the next mode start from a newly opened dialog.
        click("Cancel");
        EXPECT_FALSE(app->event_dialog.open) << m;
    }
}

TEST_F(EventDialogView, TheInfoLineShowsTheValuesWithoutTheirCaptionsInMetres) {
    app->settings.unit = "kft";  // the distance stays in metres
    open(EventDialogMode::Properties);
    const std::string info = event_dialog_info_line(*app);
    ASSERT_FALSE(info.empty());
    // "TYPE {} · DISTANCE {} m · SLOPE {}": each value is shown on its own.
    const std::string d_mark = " \u00b7 DISTANCE ";
    const std::string s_mark = " \u00b7 SLOPE ";
    const std::size_t d = info.find(d_mark);
    const std::size_t s = info.find(s_mark);
    ASSERT_NE(d, std::string::npos);
    ASSERT_NE(s, std::string::npos);
    const std::string type = info.substr(5, d - 5);
    // All offsets are bytes, and the dot takes two in UTF-8, which makes d_mark 13 long. With d =
    // 11 and s = 32 the value starts at 24 and has 32 - 11 - 13 = 8 bytes, as "12.500 m" does.
    const std::string distance = info.substr(d + d_mark.size(), s - d - d_mark.size());
    const std::string slope = info.substr(s + s_mark.size());
    EXPECT_EQ(shown(type), 1u) << info;
    EXPECT_EQ(shown(distance), 1u) << info;
    EXPECT_TRUE(distance.ends_with(" m")) << info;
    EXPECT_EQ(shown(slope), 1u) << info;
    EXPECT_EQ(shown(info), 0u);  // never as one text
}

TEST_F(EventDialogView, InfoValuesAreCutAtTheSeparatorsAndAMissingPartIsEmpty) {
    // Captured by reference in the attached body, so it has to outlive the frames drawn below.
    EventDialog dialog;
    dialog.mode = EventDialogMode::CorrectSplice;
    set_widget_recording(true);
    ui.attach([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
        // The body is drawn without the app, which allows an info line that ends after its second
        // piece.
        event_edit_body(Palette::for_mode(true), 480, dialog, "TYPE splice \u00b7 DISTANCE 12.500 m");
        ImGui::End();
    });
    redraw();
    EXPECT_EQ(shown("splice"), 1u);
    EXPECT_EQ(shown("12.500 m"), 1u);
    // The caption is drawn even though the text passed in has no such piece.
    EXPECT_EQ(shown("SLOPE "), 1u);
    EXPECT_EQ(shown(""), 1u);  // the missing slope
}

TEST_F(EventDialogView, ClearingReflectiveGreysTheFieldAndKeepsItsNumber) {
    open(EventDialogMode::Add);
    // Set directly in the edit, so the test does not depend on what Add starts with.
    app->event_dialog.reflective = true;
    app->event_dialog.reflectance_db = -33.5;
    redraw();
    EXPECT_TRUE(enabled("Reflection, dB"));
    click("Reflective");
    redraw();
    EXPECT_FALSE(app->event_dialog.reflective);
    EXPECT_FALSE(enabled("Reflection, dB"));
    const ImVec2 at = centre_of("Reflection, dB");
    // A drag across the greyed field must not change the number either.
    ui.drag(at, ImVec2(at.x + 200, at.y));
    EXPECT_DOUBLE_EQ(app->event_dialog.reflectance_db, -33.5);
    click("Reflective");
    redraw();
    EXPECT_TRUE(enabled("Reflection, dB"));
    EXPECT_DOUBLE_EQ(app->event_dialog.reflectance_db, -33.5);
}

// No click or focus change comes before the key, so the dialog has to take Enter as Apply from its
// opening state.
TEST_F(EventDialogView, TheFirstEnterAppliesTheFreshlyOpenedDialog) {
    open(EventDialogMode::CorrectSplice);
    ui.press(key::Enter);
    EXPECT_FALSE(app->event_dialog.open);
    EXPECT_EQ(app->status, "Event updated.");
}

TEST_F(EventDialogView, BadEntriesFollowedByEnterNeverPutANonNumberIntoTheEdit) {
    for (const char* text : {"", " ", "nan", "inf", "-1e999", "abc", "\u00e9\u00e8", "1e308", "-5"}) {
        open(EventDialogMode::Add);
        // Read after each opening, since an earlier pass may have applied its event.
        const double before = app->event_dialog.loss_db;
        type_number("Loss, dB", text);
        EXPECT_TRUE(std::isfinite(app->event_dialog.loss_db)) << text;
        const std::string typed = text;
        // These two are finite numbers, so only the other texts must leave the value exactly as it
        // was. "-1e999" belongs to those: it overflows a double.
        if (typed != "1e308" && typed != "-5") {
            EXPECT_DOUBLE_EQ(app->event_dialog.loss_db, before) << text;
        }
        ui.press(key::Enter);  // Apply: the edit decides about the value
        ui.frames(2);
        // Applied or refused, the outcome has to be told in the status line.
        EXPECT_FALSE(app->status.empty());
        // A refusal leaves the dialog open; it is closed so that the next text meets a new one.
        if (app->event_dialog.open) click("Cancel");
    }
    // Looks at the events themselves, including those the loop added through Apply.
    for (const OpenTrace& open : app->traces) {
        for (const TraceEvent& e : open.trace.events) EXPECT_TRUE(std::isfinite(e.loss_db));
    }
    open(EventDialogMode::Properties);
    // 2000 letters, a space and two characters of 2 and 3 UTF-8 bytes make 2006 bytes; a comment
    // of that length must not stop Enter from applying.
    type_text_into("##Comment", std::string(2000, 'c') + " \u00e9\u6587");
    ui.press(key::Enter);
    EXPECT_FALSE(app->event_dialog.open);
    EXPECT_EQ(app->status, "Event updated.");
}

TEST_F(EventDialogView, TypedNumbersAreReadWholeWhenTypingEnds) {
    struct Case {
        const char* label;
        // A pointer to member, so that one loop can check the loss, the position and the
        // reflection.
        double EventDialog::*value;
        const char* text;
        double expected;  // NAN: the value the dialog opened with
    };
    // NaN equals nothing, itself included, so the loop has to ask std::isnan() instead of
    // comparing.
    const double kept = std::nan("");
    // A comma works as the decimal sign, but only once: "12,75" is 12.75 while "12,5,0" is
    // refused. The limits are tried from both sides, and "32,7668" is refused because it rounds to
    // 32767 thousandths.
    const Case cases[] = {
        {"Loss, dB", &EventDialog::loss_db, "1,5", 1.5},
        {"Loss, dB", &EventDialog::loss_db, "1e400", kept},
        {"Loss, dB", &EventDialog::loss_db, "-0", 0},
        {"Position, m", &EventDialog::position_m, "12,75", 12.75},
        {"Position, m", &EventDialog::position_m, "12,5,0", kept},
        {"Reflection, dB", &EventDialog::reflectance_db, "-40,5", -40.5},
        {"Reflection, dB", &EventDialog::reflectance_db, "-4e400", kept},
        // Only what the file's event record holds: 16 bits of 0.001 dB for the
        // loss, 32 bits for the reflection, whose -80 dB and below mean none.
        {"Loss, dB", &EventDialog::loss_db, "1e20", kept},
        {"Loss, dB", &EventDialog::loss_db, "32.768", kept},
        {"Loss, dB", &EventDialog::loss_db, "-32.769", kept},
        {"Loss, dB", &EventDialog::loss_db, "32,767", 32.767},
        {"Loss, dB", &EventDialog::loss_db, "-32.768", -32.768},
        {"Reflection, dB", &EventDialog::reflectance_db, "-1e20", kept},
        {"Reflection, dB", &EventDialog::reflectance_db, "2147483.648", kept},
        {"Reflection, dB", &EventDialog::reflectance_db, "-2147483.648", kept},
        {"Reflection, dB", &EventDialog::reflectance_db, "-80", kept},
        {"Reflection, dB", &EventDialog::reflectance_db, "-79,998", -79.998},
        // 32767 thousandths stand for none there as well.
        {"Reflection, dB", &EventDialog::reflectance_db, "32.767", kept},
        {"Reflection, dB", &EventDialog::reflectance_db, "32,7668", kept},
        {"Reflection, dB", &EventDialog::reflectance_db, "32.766", 32.766},
        {"Reflection, dB", &EventDialog::reflectance_db, "32.768", 32.768},
    };
    for (const Case& c : cases) {
        open(EventDialogMode::Add);
        // The reflection field takes input only while the box is ticked.
        app->event_dialog.reflective = true;
        redraw();
        const double before = app->event_dialog.*c.value;
        type_number(c.label, c.text);
        // During typing the edit still holds the old number; only leaving the field reads the
        // text.
        EXPECT_DOUBLE_EQ(app->event_dialog.*c.value, before) << c.label << " " << c.text;
        leave_field("event_modal");
        const double want = std::isnan(c.expected) ? before : c.expected;
        EXPECT_DOUBLE_EQ(app->event_dialog.*c.value, want) << c.label << " " << c.text;
        // -0.0 compares equal to 0, so the check above cannot tell them apart. "-0" has to arrive
        // without its sign.
        EXPECT_FALSE(std::signbit(app->event_dialog.*c.value) && want == 0) << c.label << " " << c.text;
        click("Cancel");
    }
}

TEST_F(EventDialogView, ALossTheFileCannotHoldNeverReachesTheEvent) {
    open(EventDialogMode::Properties);
    const std::size_t event = 1;
    const double before = app->current_trace()->events[event].loss_db;
    type_number("Loss, dB", "1e20");
    ui.press(key::Enter);
    ui.frames(2);
    // Enter on a refused number may leave the dialog open with the old value shown again; a second
    // Apply then takes that value.
    if (app->event_dialog.open) click("Apply");
    ASSERT_FALSE(app->event_dialog.open);
    // Compares the trace's event, not the dialog's copy of the loss.
    EXPECT_DOUBLE_EQ(app->current_trace()->events[event].loss_db, before);
}

TEST_F(EventDialogView, AReflectanceTheFileReadsAsNoneIsRefusedAndNamed) {
    open(EventDialogMode::Properties);
    app->event_dialog.reflective = true;
    redraw();
    const double before = app->event_dialog.reflectance_db;
    type_number("Reflection, dB", "32.767");
    leave_field("event_modal");
    // The message carries the field's label, the text as typed, the range and the one value
    // excluded inside it.
    EXPECT_EQ(app->status,
              "Reflection, dB: \"32.767\" is not a number in -79.998 \u2026 2147483.647 other than 32.767");
    EXPECT_DOUBLE_EQ(app->event_dialog.reflectance_db, before);
}

// In the smallest window every mode, Properties with its note and info line
// the tallest, stays inside the window with its Apply button.
TEST_F(EventDialogView, EveryModeFitsTheSmallestWindow) {
    // Set before the dialog opens, so it is laid out for this size from its first frame.
    ui.io().DisplaySize = ImVec2(1040, 560);
    for (const EventDialogMode mode : {EventDialogMode::Add, EventDialogMode::Properties,
                                       EventDialogMode::CorrectSplice, EventDialogMode::CorrectReflection}) {
        const int m = static_cast<int>(mode);
        open(mode);
        // The check sits in a shared helper, whose failures would not tell the mode otherwise.
        SCOPED_TRACE(m);
        expect_inside_display("event_modal", "Apply");
        click("Cancel");
        EXPECT_FALSE(app->event_dialog.open) << m;
    }
}

}  // namespace
}  // namespace rv
