#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "src/platform/input_queue.h"
#include "src/platform/keys.h"

namespace rv {
namespace {

// The keys these tests use, by name.
std::string key_name(int code) {
    const std::pair<int, const char*> names[] = {
        {key::Down, "Down"},        {key::Delete, "Del"},         {key::Equal, "="},
        {key::digit(3), "3"},
        {key::Backspace, "BS"},     {key::Enter, "Enter"},        {key::letter('A'), "A"},
        {key::letter('B'), "B"},    {key::letter('W'), "W"},      {key::letter('Z'), "Z"},
        {key::letter('O'), "O"},
        {key::LeftControl, "LCtrl"}, {key::RightControl, "RCtrl"}, {key::LeftShift, "LShift"},
        {key::RightShift, "RShift"}, {key::LeftAlt, "LAlt"},       {key::RightAlt, "RAlt"},
        {key::LeftSuper, "LSuper"}, {key::RightSuper, "RSuper"}};
    for (const auto& [c, name] : names) {
        if (c == code) return name;
    }
    return std::to_string(code);
}

// One frame written as text: "+K" a key going down, "-K" one going up, "*K"
// a repeat, "'c" a character, then "ctrl"/"shift"/"alt"/"super" for the
// modifiers held, "@x,y" the pointer, "bN" each button held and "wN" the
// wheel's notches; joined by blanks.
std::string describe(const InputFrame& f) {
    std::string out;
    auto add = [&out](char sign, const std::string& part) {
        if (!out.empty()) out += ' ';
        if (sign != 0) out += sign;
        out += part;
    };
    for (const InputFrame::Change& c : f.changes) add(c.repeat ? '*' : (c.down ? '+' : '-'), key_name(c.key));
    for (const char32_t c : f.characters) add('\'', std::string(1, static_cast<char>(c)));
    if (f.modifiers.ctrl) add(0, "ctrl");
    if (f.modifiers.shift) add(0, "shift");
    if (f.modifiers.alt) add(0, "alt");
    if (f.modifiers.super) add(0, "super");
    if (f.pointer) add('@', fmt::format("{},{}", f.pointer->x, f.pointer->y));
    for (int b = 0; b < InputFrame::BUTTON_COUNT; ++b) {
        if (f.buttons[b]) add('b', std::to_string(b));
    }
    if (f.wheel_y != 0) add('w', fmt::format("{}", f.wheel_y));
    return out;
}

// Frames until the queue is empty.
std::vector<std::string> drain(InputQueue& q) {
    std::vector<std::string> frames;
    for (int k = 0; k < 100 && q.pending(); ++k) frames.push_back(describe(q.next_frame()));
    return frames;
}

void tap(InputQueue& q, int key, KeyModifiers mods = {}) {
    q.press(key, mods);
    q.release(key);
}

TEST(InputQueueTest, TapsBetweenTwoFramesEachGetAFrameInOrder) {
    InputQueue q;
    for (int k = 0; k < 3; ++k) {
        tap(q, key::Down);
        tap(q, key::Delete);
    }
    // Every press has a frame of its own; each release comes a frame after its press.
    EXPECT_EQ(drain(q), (std::vector<std::string>{"+Down", "-Down +Del", "-Del +Down", "-Down +Del", "-Del +Down",
                                                  "-Down +Del", "-Del"}));
    EXPECT_FALSE(q.any_held());
}

TEST(InputQueueTest, RepeatedTapsOfOneKeyAlternateDownAndUp) {
    InputQueue q;
    for (int k = 0; k < 3; ++k) tap(q, key::Equal);
    EXPECT_EQ(drain(q), (std::vector<std::string>{"+=", "-=", "+=", "-=", "+=", "-="}));
}

TEST(InputQueueTest, EventsOfSlowTypingPassInTheFrameAfterThem) {
    InputQueue q;
    EXPECT_EQ(describe(q.next_frame()), "");
    q.press(key::Down);
    EXPECT_EQ(describe(q.next_frame()), "+Down");
    EXPECT_TRUE(q.held(key::Down));
    EXPECT_TRUE(q.any_held());
    EXPECT_FALSE(q.pending());
    EXPECT_EQ(describe(q.next_frame()), "");  // held: no new press
    q.release(key::Down);
    EXPECT_EQ(describe(q.next_frame()), "-Down");
    EXPECT_FALSE(q.any_held());
}

TEST(InputQueueTest, QuickShortcutKeepsItsModifierInTheFrameOfTheKey) {
    InputQueue q;
    // Ctrl+Z and then W, all before the next frame: Z sees Ctrl, W does not.
    q.press(key::LeftControl);
    q.press(key::letter('Z'), {.ctrl = true});
    q.release(key::letter('Z'));
    q.release(key::LeftControl);
    q.press(key::letter('W'));
    q.release(key::letter('W'));
    EXPECT_EQ(drain(q), (std::vector<std::string>{"+LCtrl +Z ctrl", "-Z -LCtrl +W", "-W"}));
}

TEST(InputQueueTest, ModifierPressedAfterTheKeyInOneFrameCounts) {
    InputQueue q;
    q.press(key::letter('Z'));
    q.press(key::RightControl);
    EXPECT_EQ(describe(q.next_frame()), "+Z +RCtrl ctrl");
}

TEST(InputQueueTest, ModifierRecordedWithAPressCountsInItsFrameOnly) {
    // Shift held since before the window had the focus sends no press of its own.
    InputQueue q;
    tap(q, key::letter('A'), {.shift = true, .super = true});
    EXPECT_EQ(drain(q), (std::vector<std::string>{"+A shift super", "-A"}));
    // Every modifier key counts while it is down.
    const std::pair<int, const char*> modifiers[] = {
        {key::LeftShift, "shift"},   {key::RightShift, "shift"}, {key::LeftAlt, "alt"},
        {key::RightAlt, "alt"},      {key::LeftSuper, "super"},  {key::RightSuper, "super"},
        {key::LeftControl, "ctrl"},  {key::RightControl, "ctrl"}};
    for (const auto& [code, name] : modifiers) {
        q.press(code);
        EXPECT_EQ(describe(q.next_frame()), fmt::format("+{} {}", key_name(code), name));
        EXPECT_EQ(describe(q.next_frame()), name);
        q.release(code);
        EXPECT_EQ(describe(q.next_frame()), fmt::format("-{}", key_name(code)));
    }
}

TEST(InputQueueTest, CharactersKeepTheirPlaceAmongTheKeys) {
    InputQueue q;
    // "a", Backspace, "b" typed faster than the frames: the Backspace reaches a
    // frame before the "b" does, so the text ends as "b".
    q.press(key::letter('A'));
    q.character(U'a');
    q.release(key::letter('A'));
    tap(q, key::Backspace);
    q.press(key::letter('B'));
    q.character(U'b');
    q.release(key::letter('B'));
    EXPECT_EQ(drain(q), (std::vector<std::string>{"+A 'a", "-A +BS", "-BS +B 'b", "-B"}));
    // Characters alone all pass in one frame.
    q.character(U'1');
    q.character(U',');
    q.character(U'5');
    EXPECT_EQ(drain(q), std::vector<std::string>{"'1 ', '5"});
}

TEST(InputQueueTest, PressOfAHeldKeyAndReleaseOfAnUpKeyChangeNothing) {
    InputQueue q;
    q.release(key::Down);  // up already
    q.press(key::Enter);
    q.press(key::Enter);  // down already: no second press, nothing waits
    EXPECT_EQ(drain(q), std::vector<std::string>{"+Enter"});
    EXPECT_FALSE(q.pending());
}

TEST(InputQueueTest, KeyCodesOutsideTheTableAreIgnored) {
    InputQueue q;
    q.press(-1);  // a key the window system cannot name
    q.press(InputQueue::KEY_COUNT);
    q.release(-1);
    EXPECT_FALSE(q.pending());
    EXPECT_FALSE(q.held(-1));
    EXPECT_FALSE(q.held(InputQueue::KEY_COUNT));
    EXPECT_FALSE(q.any_held());
}

TEST(InputQueueTest, DiscardDropsWhatWaitsAndLetsHeldKeysGoUp) {
    // Ctrl+O opened a file dialog in the frame of the O; Ctrl+W twice came in
    // before the dialog was gone. Their releases, and those of Ctrl and O, may
    // never reach the window (the dialog had the focus).
    InputQueue q;
    q.press(key::LeftControl);
    q.press(key::letter('O'), {.ctrl = true});
    EXPECT_EQ(describe(q.next_frame()), "+LCtrl +O ctrl");
    for (int k = 0; k < 2; ++k) tap(q, key::letter('W'), {.ctrl = true});
    q.character(U'w');
    q.discard();
    EXPECT_EQ(drain(q), std::vector<std::string>{"-O -LCtrl"});
    EXPECT_FALSE(q.any_held());
    // Later input passes as usual.
    tap(q, key::letter('W'));
    EXPECT_EQ(drain(q), (std::vector<std::string>{"+W", "-W"}));
    q.discard();  // nothing held, nothing waiting
    EXPECT_FALSE(q.pending());
    // A button pressed before the dialog goes up with the keys; its click
    // made during the dialog is gone.
    q.pointer_moved(10, 20);
    q.button(0, true);
    EXPECT_EQ(describe(q.next_frame()), "@10,20 b0");
    q.button(0, false);
    q.button(0, true);
    q.discard();
    EXPECT_EQ(drain(q), std::vector<std::string>{"@10,20"});
    EXPECT_FALSE(q.any_button_held());
}

TEST(InputQueueTest, DiscardKeepsWhereThePointerWentMeanwhile) {
    // The pointer on a control, Ctrl+O, the pointer moved away while the
    // dialog was up, a click made on the dialog: after the dialog the pointer
    // is where it went, and the next click acts there.
    InputQueue q;
    q.pointer_moved(100, 80);
    q.press(key::LeftControl);
    q.press(key::letter('O'), {.ctrl = true});
    EXPECT_EQ(describe(q.next_frame()), "+LCtrl +O ctrl @100,80");
    q.pointer_moved(300, 200);
    q.pointer_moved(420, 260);
    q.button(0, true);
    q.button(0, false);
    q.wheel(0, 1);
    q.discard();
    EXPECT_EQ(drain(q), std::vector<std::string>{"-O -LCtrl @420,260"});
    // The pointer that left the window meanwhile is away.
    q.pointer_moved(10, 10);
    q.pointer_left();
    q.discard();
    EXPECT_EQ(drain(q), std::vector<std::string>{""});
    EXPECT_FALSE(q.pointer().has_value());
}

TEST(InputQueueTest, EachRepeatOfAHeldKeyIsAPressInAFrameOfItsOwn) {
    InputQueue q;
    // A key held long enough for the system to repeat it three times, all
    // before the next frame, then let go.
    q.press(key::Down);
    for (int k = 0; k < 3; ++k) q.repeat(key::Down);
    q.release(key::Down);
    EXPECT_EQ(drain(q), (std::vector<std::string>{"+Down", "*Down", "*Down", "*Down", "-Down"}));
    // A repeated shortcut keeps its modifier; a repeat of a key that is up
    // (held since before the window had the focus) is a press.
    q.press(key::LeftControl);
    q.press(key::letter('Z'), {.ctrl = true});
    q.repeat(key::letter('Z'), {.ctrl = true});
    q.repeat(key::Delete);
    EXPECT_EQ(drain(q), (std::vector<std::string>{"+LCtrl +Z ctrl", "*Z +Del ctrl"}));
}

TEST(InputQueueTest, PointerInputKeepsItsPlaceAmongTheKeys) {
    InputQueue q;
    // Digits typed into a field, then a click on another control, all before
    // the next frame: the digits reach a frame before the click does.
    for (const char c : {'3', '3'}) {
        q.press(c);
        q.character(static_cast<char32_t>(c));
        q.release(c);
    }
    q.pointer_moved(40, 50);
    q.button(0, true);
    q.button(0, false);
    q.character(U'7');
    EXPECT_EQ(drain(q), (std::vector<std::string>{"+3 '3", "-3", "+3 '3", "-3 @40,50", "@40,50 b0", "@40,50",
                                                  "'7 @40,50"}));
}

TEST(InputQueueTest, ButtonsChangeOncePerFrameWhereThePointerWas) {
    InputQueue q;
    // A quick click, a move and a second click: each press and release is
    // made where it happened; moves before a change join its frame.
    q.pointer_moved(1, 1);
    q.pointer_moved(10, 20);
    q.button(0, true);
    q.button(0, false);
    q.pointer_moved(30, 40);
    q.button(1, true);
    q.button(1, true);  // down already: changes nothing
    q.pointer_moved(35, 45);
    q.button(1, false);
    EXPECT_EQ(drain(q), (std::vector<std::string>{"@10,20 b0", "@10,20", "@30,40 b1", "@35,45"}));
    EXPECT_FALSE(q.any_button_held());
    // Notches add up in one frame; a move after them waits, so the wheel acts
    // where the pointer was.
    q.wheel(0, 1);
    q.wheel(0, 2);
    q.pointer_moved(5, 5);
    EXPECT_EQ(drain(q), (std::vector<std::string>{"@35,45 w3", "@5,5"}));
}

TEST(InputQueueTest, PointerLeavingIsAwayUnlessAButtonIsHeld) {
    InputQueue q;
    q.pointer_moved(5, 5);
    q.button(0, true);
    q.pointer_left();  // dragged out: the window still follows it
    q.pointer_moved(-20, 5);
    EXPECT_EQ(drain(q), (std::vector<std::string>{"@5,5 b0", "@-20,5 b0"}));
    EXPECT_TRUE(q.button_held(0));
    q.button(0, false);
    q.pointer_left();
    EXPECT_EQ(drain(q), (std::vector<std::string>{"@-20,5", ""}));
    EXPECT_FALSE(q.pointer().has_value());
}

}  // namespace
}  // namespace rv
