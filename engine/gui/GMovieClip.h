#pragma once
// A movie clip: a sequence of atlas pictures shown one after another.
#include <memory>
#include <vector>

#include "engine/gui/GImage.h"

namespace engine::gui {

class GMovieClip : public GObject {
public:
    std::vector<std::shared_ptr<const Sprite>> frames;
    float interval = 0.1f;  // seconds a frame
    bool playing = true;
    int frame() const { return frame_; }
    void SetFrame(int frame);
    Color color = Color::white();

    // Plays frames `start` to `end` (-1: the last) `times` times (0: for ever), then shows
    // `endAt` (-1: `end`) and stops. Calls onPlayEnd when it stops.
    void SetPlaySettings(int start = 0, int end = -1, int times = 0, int endAt = -1);
    EventListener onPlayEnd{this, "onPlayEnd"};

    void Advance(float dt) override;
    void Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) override;

private:
    int frame_ = 0, start_ = 0, end_ = -1, times_ = 0, endAt_ = -1, played_ = 0;
    float elapsed_ = 0;
    bool ended_ = false;
};

}  // namespace engine::gui
