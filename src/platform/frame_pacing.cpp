#include "src/platform/frame_pacing.h"

#include <algorithm>
#include <utility>

namespace rv {

namespace {

void earliest(std::optional<double>& into, double t) { into = into ? std::min(*into, t) : t; }

}  // namespace

void FramePacer::input() {
    settle_ = SETTLE_FRAMES;
    changing_ = 0;
}

void FramePacer::repeat() { repeat_ = true; }

bool FramePacer::drawn(double now, std::uint64_t picture) {
    last_frame_ = now;
    const bool changed = last_picture_ && *last_picture_ != picture;
    // Settling frames are due anyway; a repeat alone wakes the window only
    // when it changed the picture, else the one shown is still right.
    const bool repeat_alone = std::exchange(repeat_, false) && settle_ == 0;
    if (repeat_alone && changed) input();
    if (settle_ > 0) --settle_;
    // A picture that still changes without input may change once more (a
    // window sized from its first frame, a table fitting its columns); the
    // count keeps something that changes every frame from drawing forever.
    if (last_picture_ && *last_picture_ != picture && changing_ < MAX_CHANGING_FRAMES) {
        settle_ = std::max(settle_, 1);
        ++changing_;
    }
    picture_changed_ = changed;
    last_picture_ = picture;
    return !repeat_alone || changed;
}

std::optional<double> FramePacer::next_frame_at(const PendingWork& p) const {
    std::optional<double> at;
    if (settle_ > 0 || repeat_ || p.every_frame || p.input_queued || p.child_ended) earliest(at, last_frame_);
    if ((p.held && picture_changed_) || p.following) earliest(at, last_frame_ + HELD_INTERVAL);
    if (p.caret_change_at) earliest(at, *p.caret_change_at);
    return at;
}

bool FramePacer::frame_due(const PendingWork& p, double now) const {
    const std::optional<double> at = next_frame_at(p);
    return at && *at <= now;
}

Wait FramePacer::wait(const PendingWork& p, double now) const {
    std::optional<double> seconds;
    if (const std::optional<double> at = next_frame_at(p)) {
        if (*at <= now) return {Wait::Kind::Poll, 0};
        seconds = *at - now;
    }
    if (p.children_running) earliest(seconds, CHILD_POLL_INTERVAL);
    if (!seconds) return {Wait::Kind::UntilEvent, 0};
    return {Wait::Kind::Timeout, *seconds};
}

}  // namespace rv
