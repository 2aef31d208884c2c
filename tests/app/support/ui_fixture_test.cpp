// The headless fixture itself: other UI tests rely on these input facts.
#include "tests/app/support/ui_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <imgui.h>

#include "src/platform/keys.h"
#include "tests/support/platform.h"

namespace rv::test {
namespace {

// Sums over all the frames of one test, apart from the two drag fields, which keep the last drag
// seen.
struct Counts {
    int clicks = 0;
    int double_clicks = 0;
    int ctrl_o = 0;
    int plain_o = 0;
    float wheel = 0.0f;
    bool dragging_seen = false;
    ImVec2 drag_delta{0, 0};
};

// A window at a fixed place with one 200 x 40 button at (50, 50).
void test_window(Counts& c) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1200, 660));
    ImGui::Begin("##test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetCursorScreenPos(ImVec2(50, 50));
    if (ImGui::Button("Press", ImVec2(200, 40))) ++c.clicks;
    // True only in the frame of the second press, which comes 2 frames (about 33 ms) after the
    // first and so within ImGui's double-click time.
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0)) ++c.double_clicks;
    // Repeat is off, so a key held over several frames counts once.
    if (ImGui::IsKeyPressed(key::letter('O'), false)) {
        if (ImGui::GetIO().KeyCtrl) {
            ++c.ctrl_o;
        } else {
            ++c.plain_o;
        }
    }
    if (ImGui::GetIO().MouseWheel != 0.0f) c.wheel += ImGui::GetIO().MouseWheel;
    // No longer true in the release frame, so drag_delta keeps the distance of the last frame with
    // the button down.
    if (ImGui::IsMouseDragging(0)) {
        c.dragging_seen = true;
        c.drag_delta = ImGui::GetMouseDragDelta(0);
    }
    ImGui::End();
}

class UiFixtureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The body reaches counts through `this`; gtest builds a new object for each test, so the
        // counts start at zero.
        ui.attach([this] { test_window(counts); });
    }
    UiFixture ui;
    Counts counts;
};

TEST_F(UiFixtureTest, DisplayAndFontsAreReady) {
    EXPECT_EQ(ui.io().DisplaySize.x, 1200.0f);
    EXPECT_EQ(ui.io().DisplaySize.y, 660.0f);
    EXPECT_GT(ui.io().DeltaTime, 0.0f);
    EXPECT_EQ(ui.io().IniFilename, nullptr);
    EXPECT_TRUE(ui.io().Fonts->IsBuilt());
    ui.frame();
    EXPECT_TRUE(ui.window_active("##test"));
}

TEST_F(UiFixtureTest, ClickActivatesTheButtonOnceAndOnlyInsideIt) {
    // The button covers x 50 to 250 and y 50 to 90, so (100, 70) is inside it and (400, 300) is in
    // the bare window.
    ui.click(ImVec2(100, 70));
    EXPECT_EQ(counts.clicks, 1);
    ui.click(ImVec2(400, 300));
    EXPECT_EQ(counts.clicks, 1);
    ui.frames(3);
    EXPECT_EQ(counts.clicks, 1);
}

TEST_F(UiFixtureTest, DoubleClickIsSeenAsOne) {
    ui.double_click(ImVec2(100, 70));
    EXPECT_EQ(counts.double_clicks, 1);
    // The button fires on each of the two releases as well.
    EXPECT_EQ(counts.clicks, 2);
}

TEST_F(UiFixtureTest, KeysCarryTheirModifiersAndReleaseThem) {
    ui.frame();
    ui.press(key::letter('O'), Ctrl);
    EXPECT_EQ(counts.ctrl_o, 1);
    EXPECT_EQ(counts.plain_o, 0);
    // press drains the queue, so the release of Ctrl has already reached ImGui.
    EXPECT_FALSE(ui.io().KeyCtrl);
    ui.press(key::letter('O'));
    EXPECT_EQ(counts.plain_o, 1);
}

TEST_F(UiFixtureTest, TapsQueuedTogetherArriveOneFrameEach) {
    ui.frame();
    for (int i = 0; i < 3; ++i) {
        ui.input().press(key::letter('O'));
        ui.input().release(key::letter('O'));
    }
    // A key changes at most once a frame, so these six changes need at least six frames. Taken all
    // at once they would leave the key up, and no press would show.
    ui.run_queued();
    EXPECT_EQ(counts.plain_o, 3);
    EXPECT_FALSE(ui.input().held(key::letter('O')));
}

TEST_F(UiFixtureTest, TypingHandsOutOneCharacterAFrameWithItsKey) {
    std::vector<std::vector<ImWchar>> frames;
    int shifted_a = 0;
    ui.attach([&] {
        const ImGuiIO& io = ImGui::GetIO();
        frames.emplace_back(io.InputQueueCharacters.begin(), io.InputQueueCharacters.end());
        if (ImGui::IsKeyPressed(key::letter('A'), false) && io.KeyShift) ++shifted_a;
        ImGui::GetIO().InputQueueCharacters.resize(0);
    });
    ui.frame();
    // Drops the record of the first frame, leaving just the frames that type.
    frames.clear();
    // The last character is two bytes of UTF-8 but one code point, 0xe9, and has no key, so it
    // arrives in a frame of its own.
    ui.type_text("1,5A\u00e9");
    std::vector<ImWchar> typed;
    for (const auto& f : frames) {
        // The frames that only release a key carry no character, hence at most one and not exactly
        // one.
        EXPECT_LE(f.size(), 1u);
        typed.insert(typed.end(), f.begin(), f.end());
    }
    EXPECT_EQ(typed, (std::vector<ImWchar>{'1', ',', '5', 'A', 0xe9}));
    EXPECT_EQ(shifted_a, 1);
    EXPECT_FALSE(ui.input().pending());
}

TEST_F(UiFixtureTest, ACharacterAndAKeyCanArriveInOneFrame) {
    std::vector<std::pair<std::size_t, bool>> frames;  // characters, Enter pressed
    ui.attach([&] {
        ImGuiIO& io = ImGui::GetIO();
        frames.emplace_back(io.InputQueueCharacters.size(), ImGui::IsKeyPressed(key::Enter, false));
        io.InputQueueCharacters.resize(0);
    });
    ui.frame();
    frames.clear();
    ui.input().character(U'/');
    ui.input().press(key::Enter);
    ui.input().release(key::Enter);
    ui.run_queued();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), std::make_pair(std::size_t{1}, true));
}

TEST_F(UiFixtureTest, SpaceActivatesTheFocusedButton) {
    ui.frame([this] {
        test_window(counts);
    });
    // A body passed to frame() serves for that frame alone; the presses below run the one attached
    // in SetUp.
    ui.frame([this] {
        ImGui::SetNextWindowFocus();
        test_window(counts);
    });
    // Put the keyboard navigation on the window's first item, then press Space.
    ui.press(key::Down);
    ui.press(key::Space);
    EXPECT_EQ(counts.clicks, 1);
}

TEST_F(UiFixtureTest, WheelIsDeliveredForOneFrame) {
    ui.wheel(ImVec2(300, 300), 2.0f);
    // If the wheel value survived its frame, these two frames would raise the sum from 2 to 6.
    ui.frames(2);
    EXPECT_EQ(counts.wheel, 2.0f);
}

TEST_F(UiFixtureTest, DragMovesThePressedPointer) {
    // With the default 4 steps the first move is 25 by 12.5 points, well past ImGui's drag
    // threshold.
    ui.drag(ImVec2(300, 300), ImVec2(400, 350));
    EXPECT_TRUE(counts.dragging_seen);
    EXPECT_EQ(counts.drag_delta.x, 100.0f);
    EXPECT_EQ(counts.drag_delta.y, 50.0f);
    EXPECT_FALSE(ui.io().MouseDown[0]);
}

TEST_F(UiFixtureTest, DroppedFilesWaitForTheAppToTakeThem) {
    std::vector<std::string> seen;
    // Replaces the body from SetUp. Taking swaps the list for an empty one, so the later frame
    // adds nothing to `seen`.
    ui.attach([&] { for (auto& p : ui.viewport().take_dropped_paths()) seen.push_back(p); });
    ui.drop_files({"/tmp/a.sor", "/tmp/b.sor"});
    EXPECT_EQ(seen, (std::vector<std::string>{"/tmp/a.sor", "/tmp/b.sor"}));
    ui.frame();
    EXPECT_EQ(seen.size(), 2u);
}

TEST(RecordingViewportTest, RecordsCallsAndFollowsMaximise) {
    RecordingViewport vp;
    // The calls go through the base class, so the overrides are what is tested, while `vp` gives
    // access to the records.
    Viewport& v = vp;
    v.start_drag();
    v.toggle_maximize();
    EXPECT_TRUE(v.is_maximized());
    v.toggle_maximize();
    EXPECT_FALSE(v.is_maximized());
    v.minimize();
    v.close();
    EXPECT_EQ(vp.calls, (std::vector<ViewportCall>{ViewportCall::StartDrag, ViewportCall::ToggleMaximize,
                                                   ViewportCall::ToggleMaximize, ViewportCall::Minimize,
                                                   ViewportCall::Close}));
    EXPECT_EQ(vp.count(ViewportCall::ToggleMaximize), 2u);
}

TEST(UiFixtureSettingsTest, SettingsGoToATemporaryFileWhileTheFixtureLives) {
    // An optional keeps an unset variable apart from an empty one, so the last check tells whether
    // it was really unset again.
    const std::optional<std::string> before = get_env("RADIZEZE_VEZADO");
    {
        UiFixture ui;
        EXPECT_EQ(get_env("RADIZEZE_VEZADO"), ui.settings_file().string());
        // The constructor only picks the path; nothing has been saved yet.
        EXPECT_FALSE(std::filesystem::exists(ui.settings_file()));
    }
    EXPECT_EQ(get_env("RADIZEZE_VEZADO"), before);
}

}  // namespace
}  // namespace rv::test
