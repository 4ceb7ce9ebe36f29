/*
 * Steps through sprites by elapsed time and draws the current one over the object's box.
 * SetPlaySettings clamps its range against frames, so frames must be filled before it is called.
 */
#include "engine/gui/GMovieClip.h"

#include <algorithm>

#include "engine/gui/GuiPainter.h"

namespace engine::gui {

void GMovieClip::SetFrame(int frame) {
    frame_ = frames.empty() ? 0 : std::clamp(frame, 0, static_cast<int>(frames.size()) - 1);
    elapsed_ = 0;
}

void GMovieClip::SetPlaySettings(int start, int end, int times, int endAt) {
    const int last = std::max(0, static_cast<int>(frames.size()) - 1);
    start_ = std::clamp(start, 0, last);
    end_ = end < 0 ? last : std::clamp(end, start_, last);
    times_ = std::max(0, times);
    endAt_ = endAt < 0 ? end_ : std::clamp(endAt, 0, last);
    played_ = 0;
    ended_ = false;
    SetFrame(start_);
}

void GMovieClip::Advance(float dt) {
    if (!playing || ended_ || frames.size() < 2 || interval <= 0) return;
    elapsed_ += dt;
    const int end = end_ < 0 ? static_cast<int>(frames.size()) - 1 : end_;
    // A long step can pass several frames: with an interval of 0.1, a dt of 0.25 moves two frames
    // and carries about 0.05 over.
    while (elapsed_ >= interval) {
        elapsed_ -= interval;
        if (frame_ < end) {
            ++frame_;
            continue;
        }
        if (times_ > 0 && ++played_ >= times_) {
            frame_ = endAt_ < 0 ? end : endAt_;
            // The end state is set before the call and nothing is touched after it, so a handler
            // can start a new run with SetPlaySettings without having it overwritten.
            ended_ = true;
            playing = false;
            onPlayEnd.Call();
            return;
        }
        frame_ = start_;
    }
}

void GMovieClip::Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) {
    if (frames.empty() || !frames[static_cast<size_t>(frame_)]) return;
    GImage look;
    look.color = color;
    look.DrawSprite(painter, *frames[static_cast<size_t>(frame_)], toGlobal, {0, 0, width(), height()}, alpha, grayed);
}

}  // namespace engine::gui
