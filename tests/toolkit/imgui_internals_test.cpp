// The toolkit's internals as the program uses them: state a context owns, the
// caret's blink as the toolkit draws it, and presses taken out of a frame.
#include "src/toolkit/imgui_internals.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "src/platform/keys.h"
#include "tests/app/support/widget_host.h"

namespace rv {
namespace {

struct Counted {
    static inline int alive = 0;
    int value = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

struct Other {
    int value = 0;
};

TEST(ContextObject, EachContextHasItsOwnUntilItIsDestroyed) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* a = ImGui::CreateContext();
    ImGui::SetCurrentContext(a);
    Counted& in_a = toolkit::context_object<Counted>();
    in_a.value = 7;
    toolkit::context_object<Other>().value = 3;  // another type: an object of its own
    EXPECT_EQ(&toolkit::context_object<Counted>(), &in_a);
    EXPECT_EQ(in_a.value, 7);
    EXPECT_EQ(Counted::alive, 1);

    ImGuiContext* b = ImGui::CreateContext();
    ImGui::SetCurrentContext(b);
    EXPECT_EQ(toolkit::context_object<Counted>().value, 0);
    EXPECT_EQ(toolkit::context_object<Other>().value, 0);
    EXPECT_EQ(Counted::alive, 2);
    ImGui::DestroyContext(b);
    EXPECT_EQ(Counted::alive, 1);

    ImGui::SetCurrentContext(a);
    EXPECT_EQ(toolkit::context_object<Counted>().value, 7);
    EXPECT_EQ(toolkit::context_object<Other>().value, 3);
    ImGui::DestroyContext(a);
    EXPECT_EQ(Counted::alive, 0);

    // A context made later (it may take the same memory) starts without it.
    ImGuiContext* c = ImGui::CreateContext();
    ImGui::SetCurrentContext(c);
    EXPECT_EQ(toolkit::context_object<Counted>().value, 0);
    ImGui::DestroyContext(c);
    EXPECT_EQ(Counted::alive, 0);
    ImGui::SetCurrentContext(previous);
}

class CaretBlink : public test::WidgetHost {
public:
    // What the frame just drawn holds: the caret's line adds to what the field
    // draws without it.
    static int vertices() { return ImGui::GetDrawData()->TotalVtxCount; }
};

TEST_F(CaretBlink, TheCaretChangesWhenTheToolkitSaysItWill) {
    std::string text = "1550";
    host([&] { labelled_text_field(palette, "Name", text, 200, std::nullopt, ""); });
    EXPECT_FALSE(toolkit::seconds_to_caret_change().has_value());  // no field typed into

    ui.click(centre_of("##Name"));
    ASSERT_NE(ui.active_id(), 0u);
    const float frame = ImGui::GetIO().DeltaTime;
    // From the caret's first showing: off, on, off, on.
    for (int change = 0; change < 4; ++change) {
        const std::optional<double> next = toolkit::seconds_to_caret_change();
        ASSERT_TRUE(next.has_value()) << change;
        EXPECT_GT(*next, 0.0) << change;
        EXPECT_LE(*next, 1.1 + 1e-6) << change;
        const int before = vertices();
        double elapsed = 0;
        while (vertices() == before && elapsed < 3.0) {
            ui.frame();
            elapsed += frame;
        }
        EXPECT_NE(vertices(), before) << change;
        // The first frame drawn at or past the moment shows the change.
        EXPECT_GE(elapsed, *next - 1e-3) << change;
        EXPECT_LE(elapsed, *next + frame + 1e-3) << change;
    }

    ui.press(key::Escape);  // typing ends: nothing blinks
    EXPECT_FALSE(toolkit::seconds_to_caret_change().has_value());
}

TEST_F(CaretBlink, ACaretThatDoesNotBlinkHasNoChangeToWaitFor) {
    std::string text = "1550";
    host([&] { labelled_text_field(palette, "Name", text, 200, std::nullopt, ""); });
    ui.click(centre_of("##Name"));
    ASSERT_TRUE(toolkit::seconds_to_caret_change().has_value());
    ImGui::GetIO().ConfigInputTextCursorBlink = false;
    ui.frame();
    EXPECT_FALSE(toolkit::seconds_to_caret_change().has_value());
}

class KeyPresses : public test::WidgetHost {};

TEST_F(KeyPresses, AConsumedPressIsGoneForTheRestOfTheFrameOnly) {
    struct Seen {
        bool before = false;
        bool after = false;
    };
    Seen seen;
    bool consume = false;
    host([&] {
        seen.before = ImGui::IsKeyPressed(key::Enter, false);
        if (consume) toolkit::consume_key_press(key::Enter);
        seen.after = ImGui::IsKeyPressed(key::Enter, false);
    });
    consume = true;
    ui.key_down(key::Enter);
    EXPECT_TRUE(seen.before);
    EXPECT_FALSE(seen.after);
    EXPECT_TRUE(ImGui::IsKeyDown(key::Enter));  // still held
    ui.frame();
    EXPECT_FALSE(seen.before);  // not pressed anew by being consumed
    EXPECT_FALSE(seen.after);
    ui.key_up(key::Enter);
    EXPECT_FALSE(ImGui::IsKeyDown(key::Enter));

    // A key held from an earlier frame keeps its time: its repeats still come.
    ui.key_down(key::Enter);
    ui.frames(2);
    const float held = ImGui::GetIO().KeysDownDuration[key::Enter];
    ui.frame();
    EXPECT_GT(ImGui::GetIO().KeysDownDuration[key::Enter], held);
    ui.key_up(key::Enter);
}

TEST_F(KeyPresses, APressedAgainKeyIsNewlyDownInTheNextFrame) {
    bool pressed = false;
    host([&] { pressed = toolkit::key_pressed_now(ImGui::GetIO(), key::letter('Z')); });
    ui.key_down(key::letter('Z'));
    EXPECT_TRUE(pressed);
    ui.frame();
    EXPECT_FALSE(pressed);  // held
    toolkit::press_again(ImGui::GetIO(), key::letter('Z'));
    ui.frame();
    EXPECT_TRUE(pressed);
    ui.frame();
    EXPECT_FALSE(pressed);
    ui.key_up(key::letter('Z'));
    EXPECT_FALSE(pressed);
}

}  // namespace
}  // namespace rv
