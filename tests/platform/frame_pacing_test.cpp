#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "src/platform/frame_pacing.h"

namespace rv {
namespace {

using Kind = Wait::Kind;

// Draws frames while they are due at `now` (at most `limit`), each with the
// same picture unless `picture` changes it; gives the number drawn.
int draw_due_frames(FramePacer& pacer, const PendingWork& p, double now, int limit = 1000,
                    std::uint64_t (*picture)(int) = nullptr) {
    int drawn = 0;
    while (drawn < limit && pacer.frame_due(p, now)) {
        pacer.drawn(now, picture ? picture(drawn) : 7);
        ++drawn;
    }
    return drawn;
}

TEST(FramePacerTest, IdleWindowSleepsUntilTheNextEvent) {
    FramePacer pacer;
    const PendingWork idle;
    EXPECT_EQ(pacer.wait(idle, 0.0).kind, Kind::Poll);  // the first frames
    EXPECT_EQ(draw_due_frames(pacer, idle, 0.0), FramePacer::SETTLE_FRAMES);
    EXPECT_FALSE(pacer.frame_due(idle, 100.0));
    EXPECT_EQ(pacer.wait(idle, 100.0).kind, Kind::UntilEvent);
}

TEST(FramePacerTest, EveryEventDrawsAtOnceAndSettlesForAFewFrames) {
    FramePacer pacer;
    const PendingWork idle;
    draw_due_frames(pacer, idle, 0.0);
    pacer.input();
    EXPECT_TRUE(pacer.frame_due(idle, 5.0));
    EXPECT_EQ(pacer.wait(idle, 5.0).kind, Kind::Poll);
    EXPECT_EQ(draw_due_frames(pacer, idle, 5.0), FramePacer::SETTLE_FRAMES);
    EXPECT_EQ(pacer.wait(idle, 5.0).kind, Kind::UntilEvent);
}

TEST(FramePacerTest, FramesGoOnWhileThePictureChanges) {
    FramePacer pacer;
    const PendingWork idle;
    // Six different pictures, then the seventh frame draws the sixth again and
    // the window rests.
    auto settling = [](int k) -> std::uint64_t { return k < 5 ? k : 5; };
    EXPECT_EQ(draw_due_frames(pacer, idle, 0.0, 1000, settling), 7);
    // A picture that changes in every frame: each change asks for one more
    // frame, a bounded number of times after the last event.
    pacer.input();
    auto changing = [](int k) -> std::uint64_t { return 100 + k; };
    const int drawn = draw_due_frames(pacer, idle, 1.0, 1000, changing);
    EXPECT_EQ(drawn, FramePacer::MAX_CHANGING_FRAMES + 1);
    EXPECT_EQ(pacer.wait(idle, 1.0).kind, Kind::UntilEvent);
}

TEST(FramePacerTest, PendingWorkKeepsTheWindowAwake) {
    struct Case {
        const char* what;
        PendingWork p;
        Kind kind;
        double seconds;  // for a timeout
        bool frame_now;  // a frame is due at once
    };
    auto work = [](auto set) {
        PendingWork p;
        set(p);
        return p;
    };
    const Case cases[] = {
        {"nothing", {}, Kind::UntilEvent, 0, false},
        {"queued input", work([](PendingWork& p) { p.input_queued = true; }), Kind::Poll, 0, true},
        {"an ended child to collect", work([](PendingWork& p) { p.child_ended = true; }), Kind::Poll, 0, true},
        {"a picture tool", work([](PendingWork& p) { p.every_frame = true; }), Kind::Poll, 0, true},
        {"a held key or button over a still picture", work([](PendingWork& p) { p.held = true; }),
         Kind::UntilEvent, 0, false},
        {"the window following the pointer", work([](PendingWork& p) { p.following = true; }), Kind::Timeout,
         FramePacer::HELD_INTERVAL, false},
        {"a running child", work([](PendingWork& p) { p.children_running = true; }), Kind::Timeout,
         FramePacer::CHILD_POLL_INTERVAL, false},
        {"the caret's blink", work([](PendingWork& p) { p.caret_change_at = 10.5; }), Kind::Timeout, 0.5, false},
        {"a blink due", work([](PendingWork& p) { p.caret_change_at = 9.0; }), Kind::Poll, 0, true},
        {"the earliest of two", work([](PendingWork& p) {
             p.children_running = true;
             p.caret_change_at = 10.1;
         }),
         Kind::Timeout, 0.1, false},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        draw_due_frames(pacer, {}, 10.0);
        const Wait w = pacer.wait(c.p, 10.0);
        EXPECT_EQ(w.kind, c.kind) << c.what;
        if (c.kind == Kind::Timeout) {
            EXPECT_NEAR(w.seconds, c.seconds, 1e-9) << c.what;
        }
        EXPECT_EQ(pacer.frame_due(c.p, 10.0), c.frame_now) << c.what;
    }
}

TEST(FramePacerTest, HeldButtonDrawsAboutSixtyFramesASecondOnlyWhileThePictureChanges) {
    FramePacer pacer;
    PendingWork held;
    held.held = true;
    draw_due_frames(pacer, held, 0.0);
    // The settling frames drew the same picture: a held button alone draws nothing more.
    EXPECT_FALSE(pacer.frame_due(held, 10.0));
    EXPECT_EQ(pacer.wait(held, 10.0).kind, Kind::UntilEvent);
    // A picture that changes (something moves while the button is held) is
    // followed at about 60 frames a second, not as fast as possible, however
    // long it goes on: past the frames that an event's changes get.
    pacer.input();
    auto changing = [](int k) -> std::uint64_t { return 100 + k; };
    draw_due_frames(pacer, held, 10.0, 1000, changing);
    std::uint64_t picture = 1000;
    double now = 10.0;
    for (int k = 1; k <= 2 * FramePacer::MAX_CHANGING_FRAMES; ++k) {
        now += FramePacer::HELD_INTERVAL;
        EXPECT_FALSE(pacer.frame_due(held, now - 0.005)) << k;
        ASSERT_TRUE(pacer.frame_due(held, now)) << k;
        pacer.drawn(now, ++picture);
    }
    // Once it stands still, the window rests until the next event.
    const double later = 20.0;
    pacer.drawn(later, picture);
    EXPECT_EQ(pacer.wait(held, later).kind, Kind::UntilEvent);
    // The window moving with the pointer draws all the while.
    PendingWork following;
    following.following = true;
    EXPECT_TRUE(pacer.frame_due(following, later + FramePacer::HELD_INTERVAL));
    // A running child only wakes the loop to look again; it draws no frame.
    PendingWork child;
    child.children_running = true;
    EXPECT_FALSE(pacer.frame_due(child, 100.0));
}

// A key held for three seconds with the system repeating it 25 times a
// second, replayed: the press and each of 75 repeats are handed to the
// toolkit, and the window draws what is due until the next repeat. Gives the
// frames computed and those shown; `picture(k)` is the picture after repeat k
// (0 the press).
struct HeldKey {
    int computed = 0;
    int shown = 0;
};
HeldKey hold_key(FramePacer& pacer, std::uint64_t (*picture)(int)) {
    PendingWork held;
    held.held = true;
    HeldKey out;
    double now = 1.0;
    for (int k = 0; k <= 75; ++k) {
        if (k == 0) {
            pacer.input();
        } else {
            pacer.repeat();
        }
        const double next_repeat = 1.0 + 0.04 * (k + 1);
        for (;;) {
            while (pacer.frame_due(held, now)) {
                ++out.computed;
                if (pacer.drawn(now, picture(k))) ++out.shown;
                now += 0.004;
            }
            // Nothing at once: a frame at the pace of a held key while the
            // picture changes, or none until the next event.
            const Wait w = pacer.wait(held, now);
            EXPECT_NE(w.kind, Kind::Poll) << k;
            if (w.kind != Kind::Timeout || now + w.seconds >= next_repeat) break;
            now += w.seconds;
        }
        now = std::max(now, next_repeat);
    }
    return out;
}

TEST(FramePacerTest, AHeldKeyThatChangesNothingRests) {
    FramePacer pacer;
    draw_due_frames(pacer, {}, 0.0);
    // Unbound, or Down on the last row: the press settles as any input does,
    // every repeat is computed in one frame, and none is shown again.
    const HeldKey still = hold_key(pacer, [](int) -> std::uint64_t { return 7; });
    EXPECT_EQ(still.shown, FramePacer::SETTLE_FRAMES);
    EXPECT_EQ(still.computed, FramePacer::SETTLE_FRAMES + 75);
    PendingWork held;
    held.held = true;
    EXPECT_EQ(pacer.wait(held, 100.0).kind, Kind::UntilEvent);
}

TEST(FramePacerTest, ARepeatThatChangesThePictureWakesTheWindow) {
    // Down walking the rows: every repeat shows its frame and settles after it.
    FramePacer walking;
    draw_due_frames(walking, {}, 0.0);
    const HeldKey walk = hold_key(walking, [](int k) -> std::uint64_t { return 100 + k; });
    EXPECT_EQ(walk.shown, walk.computed);
    EXPECT_GE(walk.shown, 76 * FramePacer::SETTLE_FRAMES);
    // Walking onto the last row: the repeats after it rest again.
    FramePacer to_end;
    draw_due_frames(to_end, {}, 0.0);
    const HeldKey end = hold_key(to_end, [](int k) -> std::uint64_t { return 100 + std::min(k, 10); });
    EXPECT_EQ(end.computed - end.shown, 75 - 10);
    // A repeat in the frames that settle after other input is shown with them.
    FramePacer pacer;
    draw_due_frames(pacer, {}, 0.0);
    pacer.input();
    pacer.repeat();
    EXPECT_TRUE(pacer.drawn(1.0, 7));
    EXPECT_EQ(draw_due_frames(pacer, {}, 1.0), FramePacer::SETTLE_FRAMES - 1);
    // A repeat's frame is due at once, and only one.
    pacer.repeat();
    EXPECT_EQ(pacer.wait({}, 2.0).kind, Kind::Poll);
    EXPECT_FALSE(pacer.drawn(2.0, 7));
    EXPECT_FALSE(pacer.frame_due({}, 2.0));
}

}  // namespace
}  // namespace rv
