#pragma once
// A test base for the main-window panels: a headless fixture, a ViewerApp with
// scripted services, the control recorder on, and one plain window (no padding,
// no scrolling) at a chosen rectangle that runs a panel every frame.
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "src/ui/widgets.h"
#include "tests/app/support/app_doubles.h"
#include "tests/app/support/ui_fixture.h"
#include "tests/app/support/widget_recorder.h"

namespace rv::test {

class PanelHost : public ::testing::Test {
public:
    void SetUp() override { set_widget_recording(true); }
    void TearDown() override { set_widget_recording(false); }

    // Runs `body` every frame inside a window at `pos` of `size`; draws one frame.
    void host(ImVec2 pos, ImVec2 size, std::function<void()> body) {
        ui.attach([this, pos, size, body = std::move(body)] {
            ImGui::SetNextWindowPos(pos);
            ImGui::SetNextWindowSize(size);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::Begin("panel_host", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollWithMouse);
            ImGui::PopStyleVar();
            body();
            ImGui::End();
            ++frames_run;
        });
        ui.frame();
    }

    // The centre of the control recorded under `label` (off-screen when none).
    ImVec2 centre_of(std::string_view label) {
        const auto w = recorded_widget(label);
        EXPECT_TRUE(w.has_value()) << label;
        return w ? w->centre() : ImVec2(-100, -100);
    }

    // True when every vertex the host window and its child windows (at any
    // depth) drew in the last frame is finite.
    bool drawn_vertices_finite() {
        ImGuiWindow* w = ui.find_window("panel_host");
        return w != nullptr && vertices_finite(w);
    }

    static bool vertices_finite(ImGuiWindow* w) {
        for (const ImDrawVert& v : w->DrawList->VtxBuffer) {
            if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y)) return false;
        }
        for (ImGuiWindow* child : w->DC.ChildWindows) {
            if (!vertices_finite(child)) return false;
        }
        return true;
    }

    UiFixture ui;
    app_test::TestApp t;
    ViewerApp& app = t.app;
    Palette palette = Palette::for_mode(true);
    int frames_run = 0;
};

}  // namespace rv::test
