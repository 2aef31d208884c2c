#pragma once
// A test base for the dialogs as a user meets them: the real application
// object (create_app on a headless fixture, its settings file redirected), the
// per-frame update every frame, the control recorder on, and helpers that
// click, type and read what the last frame drew.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "core/synthesize/synth_params.h"
#include "core/synthesize/synthesize.h"
#include "src/ui/widgets.h"
#include "src/app/viewer_app.h"
#include "src/window/app_update.h"
#include "src/platform/keys.h"
#include "tests/app/support/soft_raster.h"
#include "tests/app/support/ui_fixture.h"
#include "tests/app/support/widget_recorder.h"

namespace rv::test {

class DialogHost : public ::testing::Test {
public:
    void SetUp() override {
        set_widget_recording(true);
        app = create_app(ui.context(), {});
        ui.attach([this] { app_update(*app); });
        ui.frames(2);
    }
    void TearDown() override { set_widget_recording(false); }

    // Synthesizes the traces of a default form with these planned events, adds
    // them and selects the first.
    void add_synthesized_trace(std::vector<SynthEvent> events = {}) {
        CreateTraceForm form;
        form.date = "01/02/2025";
        form.time = "10:00:00";
        form.events = std::move(events);
        auto params = start_create_trace(form);
        ASSERT_TRUE(params.has_value());
        for (Trace& t : synthesize(*params)) app->add_trace(std::move(t));
        app->select_trace(0);
    }

    // One frame with the recorder emptied first, so that it holds what this frame drew.
    void redraw() {
        set_widget_recording(true);
        ui.frame();
    }

    ImVec2 centre_of(std::string_view label) {
        const auto w = recorded_widget(label);
        EXPECT_TRUE(w.has_value()) << label;
        return w ? w->centre() : ImVec2(-100, -100);
    }
    bool enabled(std::string_view label) {
        const auto w = recorded_widget(label);
        EXPECT_TRUE(w.has_value()) << label;
        return w && w->enabled;
    }
    bool drawn(std::string_view label) { return recorded_widget(label).has_value(); }

    void click(std::string_view label) {
        ui.click(centre_of(label));
        ui.frames(20);  // so that the next click at the same spot is no double-click
    }

    // Clicks a numeric field, which turns into a text input, and types `text`
    // over its value; the value is taken as typed. Leaves the input active.
    void type_number(std::string_view label, const std::string& text) {
        ui.click(centre_of(label));
        ui.frame();
        ui.type_text(text);
    }
    // Replaces the text of a text field: click, select all, delete, type.
    void type_text_into(std::string_view label, const std::string& text) {
        ui.click(centre_of(label));
        ui.press(key::letter('A'), Ctrl);
        ui.press(key::Backspace);
        if (!text.empty()) ui.type_text(text);
    }
    // Ends typing without Enter: a click on the dialog's header band.
    void leave_field(std::string_view dialog_window) {
        const auto rect = ui.window_rect(std::string(dialog_window).c_str());
        ASSERT_TRUE(rect.has_value()) << dialog_window;
        ui.click(ImVec2(rect->x + 200, rect->y + 8));
        ui.frames(20);
    }

    // The dialog window lies inside the display, its `button` within it.
    void expect_inside_display(std::string_view dialog_window, std::string_view button) {
        const ImVec2 display = ui.io().DisplaySize;
        const auto r = ui.window_rect(std::string(dialog_window).c_str());
        ASSERT_TRUE(r.has_value()) << dialog_window;
        EXPECT_GE(r->x, 0.0f) << dialog_window;
        EXPECT_GE(r->y, 0.0f) << dialog_window;
        EXPECT_LE(r->z, display.x) << dialog_window;
        EXPECT_LE(r->w, display.y) << dialog_window;
        const ImVec2 at = centre_of(button);
        EXPECT_GT(at.y, r->y) << button;
        EXPECT_LT(at.y, r->w) << button;
    }

    // Whether the box around the number field `label` is outlined in `colour`
    // (its left edge, 9 points left of the drag field, at the row's middle), as
    // the next frame draws it.
    bool outlined_in(std::string_view label, Rgba colour) {
        redraw();
        const auto w = recorded_widget(label);
        if (!w) return false;
        const Picture pic = rasterize_last_frame(Palette::for_mode(app->applied_dark).background);
        const int y = static_cast<int>(w->centre().y);
        for (int x = static_cast<int>(w->min.x) - 11; x <= static_cast<int>(w->min.x) - 7; ++x) {
            if (share_towards(pic.at(x, y), pic.at(x - 3, y), colour) > 0.9) return true;
        }
        return false;
    }

    // How many texts the last frame drew equal `text`.
    std::size_t shown(std::string_view text) {
        const auto& texts = recorded_texts();
        return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), std::string(text)));
    }

    // How many texts the last frame drew hold `part`.
    std::size_t shown_within(std::string_view part) {
        const auto& texts = recorded_texts();
        return static_cast<std::size_t>(
            std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != t.npos; }));
    }

    UiFixture ui;
    std::unique_ptr<ViewerApp> app;
};

}  // namespace rv::test
