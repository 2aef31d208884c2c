#pragma once
// Keyboard and pointer input in the order the window system reported it,
// handed to the toolkit frame by frame so that nothing is lost or reordered.
//
// The toolkit only sees which keys and buttons are down in each frame, so a
// press and its release that both arrive between two frames would leave
// nothing. Here a key changes at most once per frame: a tap gives one frame in
// which the key is newly down and a later one in which it is up again, and N
// taps give N such frames, in order, whatever their timing. A system key
// repeat of a held key is one more press in a frame of its own. The events are
// handed out strictly in order: the first event that has to wait for a later
// frame holds back all that came after it, so a quick Ctrl+Z still has Ctrl
// down in the frame of the Z, and a character keeps its place among the keys
// (typing "a", Backspace, "b" leaves "b").
//
// Pointer buttons, the wheel and pointer moves travel in the same queue. A
// frame holds keyboard input or a button change, never a button change after
// keyboard input or keyboard input after a button change (the toolkit would
// see both at once: digits typed into a field and then a click on another
// control would leave the field before the digits reach it). A button changes
// at most once per frame, and a move after a button change or the wheel waits
// for the next frame, so that every press and release happens where it was made.
//
// Key codes are the runner's (src/platform/keys.h); codes outside 0 to
// KEY_COUNT - 1 and buttons outside 0 to BUTTON_COUNT - 1 are ignored.
// Pointer positions are the window's coordinates, as the window system gives them.
#include <array>
#include <deque>
#include <optional>
#include <vector>

namespace rv {

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
};

struct PointerPosition {
    float x = 0;
    float y = 0;
};

// What one frame hands to the toolkit.
struct InputFrame {
    static constexpr int BUTTON_COUNT = 5;
    struct Change {
        int key = 0;
        bool down = false;
        bool repeat = false;  // a system repeat of a key that stays down: pressed again
    };
    std::vector<Change> changes;       // keys going down or up in this frame, in order
    std::vector<char32_t> characters;  // typed characters, in order
    // Held in this frame: the modifier keys that are down after this frame's
    // changes, and those recorded with a press of this frame (a modifier held
    // since before the window had the focus sends no press of its own).
    KeyModifiers modifiers;
    // The pointer after this frame's events; none while it is away from the window.
    std::optional<PointerPosition> pointer;
    std::array<bool, BUTTON_COUNT> buttons{};  // held after this frame's events
    float wheel_x = 0;  // wheel notches of this frame (positive: right, away from the user)
    float wheel_y = 0;
};

class InputQueue {
public:
    static constexpr int KEY_COUNT = 512;
    static constexpr int BUTTON_COUNT = InputFrame::BUTTON_COUNT;

    // A key went down; `mods` are the modifiers the window system recorded with it.
    void press(int key, KeyModifiers mods = {});
    // The system repeats a held key: a press again (of a key that is up: a press).
    void repeat(int key, KeyModifiers mods = {});
    void release(int key);
    void character(char32_t c);
    void pointer_moved(float x, float y);
    // The pointer left the window: it is away unless a button is held (the
    // window then still follows it).
    void pointer_left();
    void button(int button, bool down);
    void wheel(float dx, float dy);

    // Takes the events of the next frame off the queue: in order, up to the
    // first one that must wait (see above). A press of a key or button that is
    // down, or a release of one that is up, changes nothing and is dropped.
    InputFrame next_frame();
    // A frame of what is held and where the pointer is, taking nothing off
    // the queue (a frame drawn while input must wait).
    InputFrame current() const;

    // Drops every key, character, button and wheel event still waiting: none
    // of them will act. Every key and button handed out as down goes up in the
    // next frame, since its release may be among those dropped. The pointer's
    // moves are not input that acts: it ends up where the last of them put it.
    void discard();

    // Events wait for a later frame.
    bool pending() const { return !events_.empty(); }
    // Some key is down in the state handed out so far.
    bool any_held() const;
    bool held(int key) const;
    // The same for pointer buttons.
    bool any_button_held() const;
    bool button_held(int button) const;
    // The pointer in the state handed out so far.
    std::optional<PointerPosition> pointer() const { return pointer_; }

private:
    enum class Kind { Press, Repeat, Release, Character, Move, Leave, Button, Wheel };
    struct Event {
        Kind kind = Kind::Press;
        int key = 0;  // the key, or the button
        char32_t character = 0;
        KeyModifiers mods;
        bool down = false;  // a button's
        float x = 0;        // a move's position, the wheel's notches
        float y = 0;
    };
    // What the frame being made holds so far.
    struct Taken {
        std::array<bool, KEY_COUNT> keys{};  // keys that changed
        bool keyboard = false;
        bool button = false;
        bool wheel = false;
    };
    static Event key_event(Kind kind, int key, KeyModifiers mods);
    static Event pointer_event(Kind kind, float x, float y);
    enum class Step { Taken, Dropped, Waits };
    // Puts `e` into the frame, drops it as a change of nothing, or leaves it
    // (and with it all after it) for a later frame.
    Step take(const Event& e, Taken& taken, InputFrame& frame);
    // The modifiers held, the pointer and the buttons of the state handed out so far.
    void add_held_state(InputFrame& frame) const;

    std::deque<Event> events_;
    std::array<bool, KEY_COUNT> down_{};
    std::array<bool, BUTTON_COUNT> buttons_{};
    std::optional<PointerPosition> pointer_;
};

}  // namespace rv
