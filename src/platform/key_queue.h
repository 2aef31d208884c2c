#pragma once
// Key events and typed characters in the order the window system reported
// them, handed to the toolkit frame by frame so that no key press is lost.
//
// The toolkit only sees which keys are down in each frame, so a press and its
// release that both arrive between two frames would leave nothing. Here a key
// changes at most once per frame: a tap gives one frame in which the key is
// newly down and a later one in which it is up again, and N taps give N such
// frames, in order, whatever their timing. The events are handed out strictly
// in order: the first event that has to wait for a later frame holds back all
// that came after it, so a quick Ctrl+Z still has Ctrl down in the frame of
// the Z, and a character keeps its place among the keys (typing "a",
// Backspace, "b" leaves "b").
//
// Key codes are the runner's (src/platform/keys.h); codes outside 0 to
// KEY_COUNT - 1 are ignored.
#include <array>
#include <deque>
#include <vector>

namespace rv {

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
};

// What one frame hands to the toolkit.
struct KeyFrame {
    struct Change {
        int key = 0;
        bool down = false;
    };
    std::vector<Change> changes;       // keys going down or up in this frame, in order
    std::vector<char32_t> characters;  // typed characters, in order
    // Held in this frame: the modifier keys that are down after this frame's
    // changes, and those recorded with a press of this frame (a modifier held
    // since before the window had the focus sends no press of its own).
    KeyModifiers modifiers;
};

class KeyEventQueue {
public:
    static constexpr int KEY_COUNT = 512;

    // A key went down; `mods` are the modifiers the window system recorded with it.
    void press(int key, KeyModifiers mods = {});
    void release(int key);
    void character(char32_t c);

    // Takes the events of the next frame off the queue: in order, up to the
    // first one whose key already changed in this frame. A press of a key that
    // is down, or a release of one that is up, changes nothing and is dropped.
    KeyFrame next_frame();

    // Drops every event still waiting: none of them will act. Every key handed
    // out as down goes up in the next frame, since its release may be among
    // those dropped.
    void discard();

    // Events wait for a later frame.
    bool pending() const { return !events_.empty(); }
    // Some key is down in the state handed out so far.
    bool any_held() const;
    bool held(int key) const;

private:
    enum class Kind { Press, Release, Character };
    struct Event {
        Kind kind = Kind::Press;
        int key = 0;
        char32_t character = 0;
        KeyModifiers mods;
    };
    std::deque<Event> events_;
    std::array<bool, KEY_COUNT> down_{};
};

}  // namespace rv
