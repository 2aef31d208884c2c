#pragma once
// When the window draws and how long it may sleep in between. An idle window
// draws nothing: after each event it draws a few frames, so that the toolkit
// settles (a quick click's release, a popup's first measured frame, the
// keyboard highlight), and more while the picture still changes from one frame
// to the next; then it sleeps until the next event unless something is pending.
// A held key or button keeps it drawing only while the picture changes; a
// system repeat of a held key is handed to the toolkit in a frame of its own,
// but wakes the window only when that frame shows something else (a held key
// that changes nothing rests as a held button does). A window that follows
// the pointer draws all the while.
// Times are seconds on one steady clock.
#include <cstdint>
#include <optional>

namespace rv {

// What keeps the window awake although no event arrives.
struct PendingWork {
    bool every_frame = false;     // draw without pause (a tool that takes pictures)
    bool input_queued = false;    // input events wait for a later frame
    bool held = false;            // a key or pointer button is held
    bool following = false;       // the window moves or resizes with the pointer
    bool children_running = false;  // a started program runs and will have to be collected
    bool child_ended = false;     // a started program has ended and waits to be collected
    std::optional<double> caret_change_at;  // the text caret shows or hides then
};

// How the runner waits for events before it looks at the pending work again.
struct Wait {
    enum class Kind { Poll, Timeout, UntilEvent };
    Kind kind = Kind::UntilEvent;
    double seconds = 0;  // for Timeout
};

class FramePacer {
public:
    static constexpr int SETTLE_FRAMES = 3;      // drawn after any event
    static constexpr int MAX_CHANGING_FRAMES = 30;  // drawn after those while the picture changes
    static constexpr double HELD_INTERVAL = 1.0 / 60.0;
    static constexpr double CHILD_POLL_INTERVAL = 0.25;

    // An event arrived (input, resize, drop, expose): frames are due at once.
    void input();
    // A system repeat of a held key arrived (and what it typed): one frame is
    // due at once; it counts as input only when its picture differs.
    void repeat();
    // A frame was drawn at `now`; `picture` is a digest of what it drew. Gives
    // whether it is to be shown: not when it came of repeats alone and drew
    // the picture shown already (the window rests, as before the repeat).
    bool drawn(double now, std::uint64_t picture);

    // When the next frame is due without a further event; none: only an event
    // brings one. A time at or before `now` means at once.
    std::optional<double> next_frame_at(const PendingWork& p) const;
    // How to wait for events at `now`.
    Wait wait(const PendingWork& p, double now) const;
    // Whether a frame is to be drawn at `now`.
    bool frame_due(const PendingWork& p, double now) const;

private:
    int settle_ = SETTLE_FRAMES;  // the first frames of the window
    int changing_ = 0;
    std::optional<std::uint64_t> last_picture_;
    bool picture_changed_ = false;  // the last frame drew something else than the one before
    bool repeat_ = false;  // a repeat waits for its frame
    double last_frame_ = 0;
};

}  // namespace rv
