#pragma once
// A progress bar: a component whose child "bar" (an image or loader) shows value / max by its
// width (or its fill, when it has a fill method), and whose child "title" shows the value.
#include "engine/gui/GComponent.h"

namespace engine::gui {

enum class ProgressTitleType { Percent, ValueAndMax, Value, Max };

class GProgressBar : public GComponent {
public:
    double min() const { return min_; }
    double max() const { return max_; }
    void SetMin(double v);
    void SetMax(double v);
    double value() const { return value_; }
    void SetValue(double v);
    // Moves the shown value to `v` over `duration` seconds of unscaled time.
    void TweenValue(double v, float duration);
    ProgressTitleType titleType = ProgressTitleType::Percent;

    // Engine side.
    void ConstructExtension();
    void Advance(float dt) override;

private:
    void Update(double shown);
    double min_ = 0, max_ = 100, value_ = 50;
    double tweenFrom_ = 0, tweenTime_ = 0, tweenDuration_ = 0;
    bool tweening_ = false;
    float barFullWidth_ = -1, barFullHeight_ = -1;
};

}  // namespace engine::gui
