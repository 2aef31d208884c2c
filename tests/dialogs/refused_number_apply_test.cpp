// Every dialog with number fields, applied (its primary clicked or Enter) at
// once after a number was typed that the field does not take: nothing is
// applied, the dialog stays with that field outlined and typed into again, and
// the status line names the refusal. What is typed next lands.
#include <functional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "core/fileio/fileio.h"
#include "src/app/commands.h"
#include "src/app/event_dialog.h"
#include "src/ui/field_rows.h"
#include "tests/app/support/dialog_host.h"

namespace rv {
namespace {

class RefusedNumberApply : public test::DialogHost {
public:
    void SetUp() override {
        DialogHost::SetUp();
        // Room for every dialog whole, Create trace's Main tab included.
        ui.io().DisplaySize = ImVec2(1400, 1000);
        add_synthesized_trace({{20, 0.2, std::nullopt}, {50, 0.5, -40.0}});
        redraw();
    }
    void settle() {
        redraw();
        ui.frames(2);
        redraw();
    }
    const Trace& trace() { return app->traces[0].trace; }
};

struct Case {
    const char* dialog;   // its window
    std::function<void(ViewerApp&)> open;
    std::function<bool(const ViewerApp&)> is_open;
    const char* primary;  // the footer's button
    const char* field;
    const char* refused;  // typed, not taken
    std::string status;   // the refusal
    const char* taken;    // typed next, taken
    // After the refused Apply: nothing of the dialog applied. After the taken
    // one: what it typed applied.
    std::function<bool(const ViewerApp&)> untouched;
    std::function<bool(const ViewerApp&)> landed;
};

std::string loss_refusal(const char* text) {
    const FieldRange r = *fields::event_loss_db.range;
    return fmt::format("Loss, dB: \"{}\" is not a number in {} \u2026 {}", text, r.min, r.max);
}

std::vector<Case> cases(const Trace& original) {
    const std::size_t samples = original.samples.size();
    const double loss = original.events[1].loss_db;
    const double spacing = original.header.sample_spacing_m;
    const double attenuation = original.header.attenuation_db_km;
    const double first_sample = original.samples[samples / 2];
    const auto unmodified = [samples](const ViewerApp& a) {
        return a.traces[0].trace.samples.size() == samples && a.traces[0].document.undo.empty();
    };
    return {
        {"trim_modal", [](ViewerApp& a) { handle_command(a, Command::TrimTrace); },
         [](const ViewerApp& a) { return a.trim_open; }, "Apply", "End, m", "12km",
         "End, m: \"12km\" is not a number", "20", unmodified,
         [samples](const ViewerApp& a) { return a.traces[0].trace.samples.size() < samples; }},
        {"event_modal",
         [](ViewerApp& a) {
             a.selected_event = 1;
             open_event_dialog(a, EventDialogMode::Properties);
         },
         [](const ViewerApp& a) { return a.event_dialog.open; }, "Apply", "Loss, dB", "0.5dB", loss_refusal("0.5dB"),
         "0.5", [loss, unmodified](const ViewerApp& a) { return unmodified(a) && a.traces[0].trace.events[1].loss_db == loss; },
         [](const ViewerApp& a) { return a.traces[0].trace.events[1].loss_db == 0.5; }},
        {"noise_modal", [](ViewerApp& a) { handle_command(a, Command::NoiseReduction); },
         [](const ViewerApp& a) { return a.noise_open; }, "Apply", "Window, %", "abc",
         "Window, %: \"abc\" is not a number in 0 \u2026 100", "20",
         [first_sample, unmodified](const ViewerApp& a) {
             return unmodified(a) && a.traces[0].trace.samples[a.traces[0].trace.samples.size() / 2] == first_sample;
         },
         [](const ViewerApp& a) { return a.status == "Noise reduced by 20%."; }},
        {"attenuation_modal", [](ViewerApp& a) { handle_command(a, Command::ChangeAttenuation); },
         [](const ViewerApp& a) { return a.attenuation_open; }, "Apply", "Attenuation, dB/km", "0,3x",
         "Attenuation, dB/km: \"0,3x\" is not a number in 0 \u2026 10", "0,3",
         [attenuation, unmodified](const ViewerApp& a) {
             return unmodified(a) && a.traces[0].trace.header.attenuation_db_km == attenuation;
         },
         [](const ViewerApp& a) { return a.traces[0].trace.header.attenuation_db_km == 0.3; }},
        {"params_modal", [](ViewerApp& a) { handle_command(a, Command::ChangeParams); },
         [](const ViewerApp& a) { return a.params_open; }, "Apply", "Sample spacing, m", "abc",
         "Sample spacing, m: \"abc\" is not a number", "0.5",
         [spacing, unmodified](const ViewerApp& a) {
             return unmodified(a) && a.traces[0].trace.header.sample_spacing_m == spacing;
         },
         [](const ViewerApp& a) { return a.traces[0].trace.header.sample_spacing_m == 0.5; }},
        {"settings_modal",
         [](ViewerApp& a) {
             a.settings_tab = SettingsTab::Events;
             handle_command(a, Command::OpenSettings);
         },
         [](const ViewerApp& a) { return a.settings_open; }, "Save", "Splice threshold, dB", "1e400",
         "Splice threshold, dB: \"1e400\" is not a number in 0 \u2026 10", "1,5",
         [](const ViewerApp& a) { return a.settings.splice_threshold_db == Settings{}.splice_threshold_db; },
         [](const ViewerApp& a) { return a.settings.splice_threshold_db == 1.5 && a.status == "Settings saved."; }},
        {"create_modal", [](ViewerApp& a) { open_create_dialog(a); },
         [](const ViewerApp& a) { return a.create_form.open; }, "Start", "Fiber length", "12km",
         "Fiber length: \"12km\" is not a number in 0.1 \u2026 640000", "80",
         [](const ViewerApp& a) { return a.traces.size() == 1; },
         [](const ViewerApp& a) { return a.traces.size() > 1 && a.create_form.length_m == 80; }},
    };
}

TEST_F(RefusedNumberApply, AnUntakenNumberKeepsEveryDialogFromApplyingUntilANumberIsTyped) {
    const Trace original = trace();
    const Palette palette = Palette::for_mode(app->applied_dark);
    for (const bool by_enter : {false, true}) {
        for (const Case& c : cases(original)) {
            SCOPED_TRACE(std::string(c.dialog) + (by_enter ? " Enter" : " click"));
            c.open(*app);
            settle();
            ASSERT_TRUE(c.is_open(*app));
            type_number(c.field, c.refused);
            if (by_enter) {
                ui.press(key::Enter);
                ui.frames(2);
            } else {
                click(c.primary);  // the click ends the typing
            }
            EXPECT_TRUE(c.is_open(*app));
            EXPECT_TRUE(c.untouched(*app));
            EXPECT_EQ(app->status, c.status);
            EXPECT_TRUE(outlined_in(c.field, palette.danger));
            // The field holds the caret: what is typed now goes into it.
            const auto field = recorded_widget(c.field);
            ASSERT_TRUE(field.has_value());
            EXPECT_EQ(ui.active_id(), field->id);

            ui.type_text(c.taken);
            ui.press(key::Enter);
            ui.frames(2);
            EXPECT_FALSE(c.is_open(*app));
            EXPECT_TRUE(c.landed(*app)) << app->status;
            handle_command(*app, Command::Undo);  // back to the original trace
            while (app->traces.size() > 1) app->close_trace(app->traces.size() - 1);
            app->settings.splice_threshold_db = Settings{}.splice_threshold_db;
            app->select_trace(0);
            settle();
        }
    }
}

// The refused value shown again may be applied as it stands: once the field's
// typing ends unchanged its outline goes and the next Apply applies it.
TEST_F(RefusedNumberApply, TheValueShownAgainIsTakenWhenTheRetypedFieldIsLeftUnchanged) {
    handle_command(*app, Command::TrimTrace);
    settle();
    const double end = app->trim_end_m;
    type_number("End, m", "12km");
    click("Apply");
    ASSERT_TRUE(app->trim_open);
    ui.press(key::Enter);  // ends the retyping with the value shown
    ui.frames(2);
    EXPECT_FALSE(app->trim_open);
    EXPECT_EQ(app->status, "Trace trimmed.");
    EXPECT_DOUBLE_EQ(app->trim_end_m, end);
}

// Text not taken and seen before Apply (the field left first) still keeps the
// dialog from applying; that of an earlier opening of the dialog does not.
TEST_F(RefusedNumberApply, AnUntakenNumberHoldsWhileItsDialogIsOpen) {
    const Palette palette = Palette::for_mode(app->applied_dark);
    handle_command(*app, Command::NoiseReduction);
    settle();
    type_number("Window, %", "abc");
    leave_field("noise_modal");
    app->status = "something else";
    click("Apply");
    EXPECT_TRUE(app->noise_open);
    EXPECT_EQ(app->status, "Window, %: \"abc\" is not a number in 0 \u2026 100");
    EXPECT_TRUE(app->traces[0].document.undo.empty());

    click("Cancel");
    ASSERT_FALSE(app->noise_open);
    handle_command(*app, Command::NoiseReduction);
    settle();
    EXPECT_TRUE(outlined_in("Window, %", palette.border));
    click("Apply");
    EXPECT_FALSE(app->noise_open);
    EXPECT_EQ(app->status, "Noise reduced by 10%.");
}

// Cancelled and opened again, a dialog shows no refusal of before, also on a
// tab that was not shown when it opened.
TEST_F(RefusedNumberApply, ADialogOpenedAgainForgetsItsRefusals) {
    const Palette palette = Palette::for_mode(app->applied_dark);
    app->settings_tab = SettingsTab::Events;
    handle_command(*app, Command::OpenSettings);
    settle();
    type_number("Splice threshold, dB", "abc");
    click("Report");  // ends the typing: refused
    EXPECT_EQ(app->status, "Splice threshold, dB: \"abc\" is not a number in 0 \u2026 10");
    click("Cancel");
    ASSERT_FALSE(app->settings_open);
    handle_command(*app, Command::OpenSettings);
    settle();
    ASSERT_EQ(app->settings_tab, SettingsTab::Report);
    click("Events");
    EXPECT_TRUE(outlined_in("Splice threshold, dB", palette.border));
    click("Save");
    EXPECT_FALSE(app->settings_open);
    EXPECT_EQ(app->status, "Settings saved.");
}

// The field typed into again is scrolled into view when the dialog's scroll
// area had moved it away.
TEST_F(RefusedNumberApply, TheRetypedFieldIsScrolledIntoView) {
    ui.io().DisplaySize = ImVec2(1040, 560);
    handle_command(*app, Command::ChangeParams);
    settle();
    type_number("Wavelength, nm", "abc");
    leave_field("params_modal");
    ui.wheel(centre_of("Refractive index"), -20);  // the text fields at the bottom
    ui.frames(3);
    redraw();
    const auto area = ui.window_rect("params_modal");
    ASSERT_TRUE(area.has_value());
    ASSERT_LT(centre_of("Wavelength, nm").y, area->y + 60) << "scrolled under the header";
    click("Apply");
    redraw();
    const auto field = recorded_widget("Wavelength, nm");
    ASSERT_TRUE(field.has_value());
    EXPECT_EQ(ui.active_id(), field->id);
    EXPECT_GT(field->min.y, area->y + 60);  // below the header band
    EXPECT_LT(field->max.y, area->w - 60);  // above the footer
    EXPECT_TRUE(app->params_open);
}

}  // namespace
}  // namespace rv
