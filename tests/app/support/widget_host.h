#pragma once
// A test base for the painted controls: a headless fixture, a palette, the
// control recorder switched on, and a plain window (no padding) that runs the
// controls every frame with the cursor at (40, 40).
#include <functional>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <imgui.h>

#include "src/ui/widgets.h"
#include "tests/app/support/ui_fixture.h"
#include "tests/app/support/widget_recorder.h"

namespace rv::test {

class WidgetHost : public ::testing::Test {
public:
    explicit WidgetHost(bool dark = true) : palette(Palette::for_mode(dark)) {}

    void SetUp() override { set_widget_recording(true); }
    void TearDown() override { set_widget_recording(false); }

    // Runs `body` every frame inside the host window; draws one frame.
    void host(std::function<void()> body) {
        ui.attach([body = std::move(body)] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1200, 660));
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            ImGui::PopStyleVar();
            suppress_default_nav_focus();  // as the dialogs do
            ImGui::SetCursorScreenPos(ImVec2(40, 40));
            body();
            ImGui::End();
        });
        ui.frame();
    }

    // The centre of the control recorded under `label` (off-screen when none).
    ImVec2 centre_of(std::string_view label) {
        const auto w = recorded_widget(label);
        EXPECT_TRUE(w.has_value()) << label;
        return w ? w->centre() : ImVec2(-100, -100);
    }

    UiFixture ui;
    Palette palette;
};

}  // namespace rv::test
