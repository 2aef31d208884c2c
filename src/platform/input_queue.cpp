/*
 * Queues input events in order of arrival and deals them out to frames, so that a quick press and
 * release are not lost within one frame. Each frame takes events from the front until one
 * conflicts with what it has already taken; that event and all behind it wait for a later frame.
 * The held keys, held buttons and pointer position change as events are taken, not as they arrive,
 * so they describe what the frames have been told so far.
 */
#include "src/platform/input_queue.h"

#include <algorithm>

#include "src/platform/keys.h"

namespace rv {

namespace {

// Checked before a key or button is queued, because the code that takes events indexes the state
// arrays with the number unchecked.
bool in_range(int key) { return key >= 0 && key < InputQueue::KEY_COUNT; }
bool button_in_range(int b) { return b >= 0 && b < InputQueue::BUTTON_COUNT; }

// Modifiers are merged and never cleared, so one set by any event of the frame stays set for that
// frame.
void add(KeyModifiers& to, const KeyModifiers& m) {
    to.ctrl = to.ctrl || m.ctrl;
    to.shift = to.shift || m.shift;
    to.alt = to.alt || m.alt;
    to.super = to.super || m.super;
}

}  // namespace

void InputQueue::press(int key, KeyModifiers mods) {
    if (in_range(key)) events_.push_back(key_event(Kind::Press, key, mods));
}

void InputQueue::repeat(int key, KeyModifiers mods) {
    if (in_range(key)) events_.push_back(key_event(Kind::Repeat, key, mods));
}

void InputQueue::release(int key) {
    if (in_range(key)) events_.push_back(key_event(Kind::Release, key, {}));
}

void InputQueue::character(char32_t c) {
    Event e;
    e.kind = Kind::Character;
    e.character = c;
    events_.push_back(e);
}

void InputQueue::pointer_moved(float x, float y) { events_.push_back(pointer_event(Kind::Move, x, y)); }

void InputQueue::pointer_left() { events_.push_back(pointer_event(Kind::Leave, 0, 0)); }

void InputQueue::button(int b, bool down) {
    if (!button_in_range(b)) return;
    // A button event carries its number in the `key` field.
    Event e = key_event(Kind::Button, b, {});
    e.down = down;
    events_.push_back(e);
}

void InputQueue::wheel(float dx, float dy) { events_.push_back(pointer_event(Kind::Wheel, dx, dy)); }

InputQueue::Event InputQueue::key_event(Kind kind, int key, KeyModifiers mods) {
    Event e;
    e.kind = kind;
    e.key = key;
    e.mods = mods;
    return e;
}

InputQueue::Event InputQueue::pointer_event(Kind kind, float x, float y) {
    Event e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// Decides on one event: taken into the frame, dropped as it changes nothing, or left waiting. With
// a fresh `taken` nothing waits, so every frame gets past at least one queued event.
InputQueue::Step InputQueue::take(const Event& e, Taken& taken, InputFrame& frame) {
    const bool pointer_acted = taken.button || taken.wheel;
    switch (e.kind) {
        case Kind::Character:
            if (pointer_acted) return Step::Waits;
            frame.characters.push_back(e.character);
            taken.keyboard = true;
            return Step::Taken;
        case Kind::Press:
        case Kind::Repeat:
        case Kind::Release: {
            const bool down = e.kind != Kind::Release;
            // A repeat of a key that is not down, as after discard(), is handed on as a first
            // press.
            const bool again = e.kind == Kind::Repeat && down_[e.key];
            // Tested before the waiting rule, so that an event without effect never holds up those
            // behind it.
            if (down_[e.key] == down && !again) return Step::Dropped;
            // A second change of this key must wait, and so must all after it.
            if (pointer_acted || taken.keys[e.key]) return Step::Waits;
            taken.keys[e.key] = true;
            taken.keyboard = true;
            down_[e.key] = down;
            frame.changes.push_back({e.key, down, again});
            if (down) add(frame.modifiers, e.mods);
            return Step::Taken;
        }
        case Kind::Move:
        case Kind::Leave:
            // Movement may come before a click in the same frame but not after it, so the click
            // lands where the pointer was when it happened.
            if (pointer_acted) return Step::Waits;
            if (e.kind == Kind::Move) {
                // Successive moves overwrite each other, and the frame sees the last position.
                pointer_ = PointerPosition{e.x, e.y};
            } else if (!any_button_held()) {
                // While a button is held the last position is kept, so a drag that leaves the
                // window still has a pointer.
                pointer_.reset();
            }
            return Step::Taken;
        case Kind::Button:
            if (buttons_[e.key] == e.down) return Step::Dropped;
            // One button change a frame: a press and its release, or two buttons, are seen by
            // separate frames.
            if (taken.keyboard || pointer_acted) return Step::Waits;
            buttons_[e.key] = e.down;
            taken.button = true;
            return Step::Taken;
        case Kind::Wheel:
            // Wheel steps in a row add up within one frame: 1, 1 and -0.5 give 1.5.
            if (taken.keyboard || taken.button) return Step::Waits;
            frame.wheel_x += e.x;
            frame.wheel_y += e.y;
            taken.wheel = true;
            return Step::Taken;
    }
    return Step::Dropped;
}

// Drops what is pending without leaving anything stuck down. Presses that no frame has seen
// vanish, while keys and buttons already reported as held get a release. The last move or leave
// goes first, so the pointer is current before those releases.
void InputQueue::discard() {
    std::optional<Event> last_move;
    for (const Event& e : events_) {
        if (e.kind == Kind::Move || e.kind == Kind::Leave) last_move = e;
    }
    events_.clear();
    if (last_move) events_.push_back(*last_move);
    for (int key = 0; key < KEY_COUNT; ++key) {
        if (down_[key]) release(key);
    }
    for (int b = 0; b < BUTTON_COUNT; ++b) {
        if (buttons_[b]) button(b, false);
    }
}

InputFrame InputQueue::next_frame() {
    InputFrame frame;
    Taken taken;
    while (!events_.empty() && take(events_.front(), taken, frame) != Step::Waits) events_.pop_front();
    add_held_state(frame);
    return frame;
}

// The held state alone, without changes, characters or wheel; the queue is left as it is.
InputFrame InputQueue::current() const {
    InputFrame frame;
    add_held_state(frame);
    return frame;
}

void InputQueue::add_held_state(InputFrame& frame) const {
    // Added to what the presses carried: if C is pressed with Ctrl and Ctrl is released in the
    // same frame, the frame still reports Ctrl.
    add(frame.modifiers, KeyModifiers{held(key::LeftControl) || held(key::RightControl),
                                      held(key::LeftShift) || held(key::RightShift),
                                      held(key::LeftAlt) || held(key::RightAlt),
                                      held(key::LeftSuper) || held(key::RightSuper)});
    frame.pointer = pointer_;
    frame.buttons = buttons_;
}

bool InputQueue::any_held() const { return std::find(down_.begin(), down_.end(), true) != down_.end(); }

bool InputQueue::held(int key) const { return in_range(key) && down_[key]; }

bool InputQueue::any_button_held() const {
    return std::find(buttons_.begin(), buttons_.end(), true) != buttons_.end();
}

bool InputQueue::button_held(int b) const { return button_in_range(b) && buttons_[b]; }

}  // namespace rv
