/*
 * Queues key and character events and hands them out in frames, with down_ holding the key state
 * handed out so far. press(), release() and character() only append; next_frame() alone changes
 * down_, and stops at the first event that would change a key twice. A tap of key 90 thus takes
 * two calls: the first returns it down and leaves the release queued, the second returns it up.
 */
#include "src/platform/key_queue.h"

#include <algorithm>

#include "src/platform/keys.h"

namespace rv {

namespace {

bool in_range(int key) { return key >= 0 && key < KeyEventQueue::KEY_COUNT; }

void add(KeyModifiers& to, const KeyModifiers& m) {
    to.ctrl = to.ctrl || m.ctrl;
    to.shift = to.shift || m.shift;
    to.alt = to.alt || m.alt;
    to.super = to.super || m.super;
}

}  // namespace

void KeyEventQueue::press(int key, KeyModifiers mods) {
    if (in_range(key)) events_.push_back({Kind::Press, key, 0, mods});
}

void KeyEventQueue::release(int key) {
    if (in_range(key)) events_.push_back({Kind::Release, key, 0, {}});
}

void KeyEventQueue::character(char32_t c) { events_.push_back({Kind::Character, 0, c, {}}); }

void KeyEventQueue::discard() {
    events_.clear();
    // down_ is left alone here: the releases must pass through next_frame() to be reported, and
    // one per key fits in a single frame.
    for (int key = 0; key < KEY_COUNT; ++key) {
        if (down_[key]) release(key);
    }
}

KeyFrame KeyEventQueue::next_frame() {
    KeyFrame frame;
    std::array<bool, KEY_COUNT> changed{};
    while (!events_.empty()) {
        const Event& e = events_.front();
        if (e.kind == Kind::Character) {
            frame.characters.push_back(e.character);
        } else {
            const bool down = e.kind == Kind::Press;
            if (down_[e.key] != down) {
                // A second change of this key must wait, and so must all after it.
                if (changed[e.key]) break;
                changed[e.key] = true;
                down_[e.key] = down;
                frame.changes.push_back({e.key, down});
                // With Ctrl already down, a Z press recorded with ctrl and then Ctrl's release fit
                // one frame: down_ ends with Ctrl up, yet the frame's modifiers still say ctrl for
                // the Z.
                if (down) add(frame.modifiers, e.mods);
            }
        }
        events_.pop_front();
    }
    add(frame.modifiers, KeyModifiers{held(key::LeftControl) || held(key::RightControl),
                                      held(key::LeftShift) || held(key::RightShift),
                                      held(key::LeftAlt) || held(key::RightAlt),
                                      held(key::LeftSuper) || held(key::RightSuper)});
    return frame;
}

bool KeyEventQueue::any_held() const { return std::find(down_.begin(), down_.end(), true) != down_.end(); }

bool KeyEventQueue::held(int key) const { return in_range(key) && down_[key]; }

}  // namespace rv
