/*
 * Runs frames of an input queue through feed_input_frame into a real ImGui context and checks what
 * ImGui then reports. The fixture holds the queue and a context with no window behind it; a test
 * records events in the queue and calls frame(), which passes on one queue frame and returns what
 * ImGui made of one key. The pointer test feeds ImGuiIO itself and reads its fields back. Events
 * recorded together can need several frames, so which frame shows what is part of each check.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "src/platform/key_feed.h"
#include "src/platform/input_queue.h"
#include "src/platform/keys.h"

namespace rv {
namespace {

// A bare ImGui context that runs frames fed from an input queue.
class KeyFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(400, 300);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        // NewFrame() asserts that the font atlas is built, and asking for its pixels builds it;
        // the pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(ctx_); }

    // One frame: the queue's next events, then what ImGui makes of `key`.
    struct Seen {
        bool pressed = false;
        bool released = false;
        bool ctrl = false;
        std::vector<ImWchar> characters;
    };
    // The characters are copied before EndFrame(), which empties ImGui's list. The query turns
    // ImGui's own key repeat off, so a second press of a key that stays down can only come from
    // the fed frame.
    Seen frame(int key) {
        ImGuiIO& io = ImGui::GetIO();
        feed_input_frame(queue.next_frame(), io);
        ImGui::NewFrame();
        Seen seen{ImGui::IsKeyPressed(key, false), ImGui::IsKeyReleased(key), io.KeyCtrl, {}};
        for (const ImWchar c : io.InputQueueCharacters) seen.characters.push_back(c);
        ImGui::EndFrame();
        return seen;
    }

    InputQueue queue;
    ImGuiContext* ctx_ = nullptr;
};

TEST_F(KeyFeedTest, EachTapIsPressedInOneFrameAndReleasedInTheNext) {
    frame(key::Equal);  // a press in the very first frame counts for nothing
    for (int k = 0; k < 3; ++k) {
        queue.press(key::Equal);
        queue.release(key::Equal);
    }
    int presses = 0;
    int releases = 0;
    // Three taps fill six frames, press and release in turn; the two frames left over would show a
    // press too many.
    for (int f = 0; f < 8; ++f) {
        const Seen s = frame(key::Equal);
        EXPECT_FALSE(s.pressed && s.released) << f;
        presses += s.pressed;
        releases += s.released;
    }
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(releases, 3);
}

TEST_F(KeyFeedTest, ModifiersAndCharactersReachTheToolkit) {
    frame(key::letter('Z'));
    queue.press(key::LeftControl);
    queue.press(key::letter('Z'), {.ctrl = true});
    queue.release(key::letter('Z'));
    queue.release(key::LeftControl);
    queue.character(U'\u00e9');
    Seen s = frame(key::letter('Z'));
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.ctrl);
    EXPECT_TRUE(s.characters.empty());  // the character waits behind the releases
    s = frame(key::letter('Z'));
    EXPECT_TRUE(s.released);
    EXPECT_FALSE(s.ctrl);
    EXPECT_EQ(s.characters, std::vector<ImWchar>{0x00e9});
}

TEST_F(KeyFeedTest, EachRepeatIsPressedAgainWhileTheKeyStaysDown) {
    frame(key::Down);
    queue.press(key::Down);
    queue.repeat(key::Down);
    queue.repeat(key::Down);
    int presses = 0;
    for (int f = 0; f < 3; ++f) {
        const Seen s = frame(key::Down);
        EXPECT_TRUE(s.pressed) << f;
        EXPECT_FALSE(s.released) << f;
        EXPECT_TRUE(ImGui::IsKeyDown(key::Down)) << f;
        presses += s.pressed;
    }
    EXPECT_EQ(presses, 3);
    EXPECT_FALSE(frame(key::Down).pressed);  // held, no repeat: no press
}

TEST_F(KeyFeedTest, PointerReachesTheToolkitFromTheQueue) {
    frame(key::Down);
    queue.pointer_moved(12, 34);
    queue.button(0, true);
    queue.wheel(0, -2);
    ImGuiIO& io = ImGui::GetIO();
    // No ImGui frame runs from here on, as EndFrame() would set the wheel back to zero before it
    // could be read.
    feed_input_frame(queue.next_frame(), io);
    EXPECT_EQ(io.MousePos.x, 12.0f);
    EXPECT_EQ(io.MousePos.y, 34.0f);
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_EQ(io.MouseWheel, 0.0f);  // the wheel waits behind the press
    feed_input_frame(queue.next_frame(), io);
    EXPECT_EQ(io.MouseWheel, -2.0f);
    queue.button(0, false);
    queue.pointer_left();
    feed_input_frame(queue.next_frame(), io);
    EXPECT_FALSE(io.MouseDown[0]);
    feed_input_frame(queue.next_frame(), io);  // leaving waits behind the release
    // ImGui marks a missing pointer by a position far below zero, which this call tells from a
    // real one.
    EXPECT_FALSE(ImGui::IsMousePosValid(&io.MousePos));
}

}  // namespace
}  // namespace rv
