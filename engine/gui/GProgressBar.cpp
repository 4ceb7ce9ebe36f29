/*
 * Turns a value within a range into the width or fill of a bar and the text of a title. Changes go
 * through Update, which is handed the number to show instead of reading value_, because the two
 * differ while a tween runs. ConstructExtension has to run before a bar can be scaled by width,
 * since it records the full size.
 */
#include "engine/gui/GProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gui/GImage.h"
#include "engine/gui/GLoader.h"

namespace engine::gui {

void GProgressBar::ConstructExtension() {
    // The full size is read before the first Update, which may narrow the bar.
    if (GObject* bar = GetChild("bar")) {
        barFullWidth_ = bar->width();
        barFullHeight_ = bar->height();
    }
    Update(value_);
}

void GProgressBar::SetMin(double v) {
    min_ = v;
    Update(value_);
}

void GProgressBar::SetMax(double v) {
    max_ = v;
    Update(value_);
}

void GProgressBar::SetValue(double v) {
    tweening_ = false;
    value_ = v;
    Update(value_);
}

void GProgressBar::TweenValue(double v, float duration) {
    double shown = value_;
    // A tween cut short restarts from what is on screen: 20 to 80 over 2 s, interrupted after 1 s,
    // gives 20 + 60 * 0.5 = 50.
    if (tweening_)
        shown = tweenFrom_ + (value_ - tweenFrom_) * std::min(1.0, tweenTime_ / std::max(1e-6, tweenDuration_));
    tweenFrom_ = shown;
    value_ = v;
    tweenTime_ = 0;
    tweenDuration_ = std::max(0.0f, duration);
    // A zero duration jumps straight to the value, and Advance never divides by zero.
    tweening_ = tweenDuration_ > 0;
    Update(tweening_ ? shown : value_);
}

void GProgressBar::Advance(float dt) {
    GComponent::Advance(dt);
    if (!tweening_) return;
    tweenTime_ += dt;
    double k = std::min(1.0, tweenTime_ / tweenDuration_);
    Update(tweenFrom_ + (value_ - tweenFrom_) * k);
    if (k >= 1) tweening_ = false;
}

void GProgressBar::Update(double shown) {
    double range = max_ - min_;
    // With min 25, max 125 and 50 shown, the ratio is 25 / 100 = 0.25. An empty or reversed range
    // gives 0.
    double ratio = range > 0 ? std::clamp((shown - min_) / range, 0.0, 1.0) : 0.0;
    if (GObject* title = GetChild("title")) {
        // These numbers are not clamped as the ratio is: 150 of 100 reads "150/100" over a full
        // bar.
        long long v = std::llround(shown), m = std::llround(max_);
        switch (titleType) {
            case ProgressTitleType::Percent: title->SetText(std::to_string(std::llround(ratio * 100)) + "%"); break;
            case ProgressTitleType::ValueAndMax: title->SetText(std::to_string(v) + "/" + std::to_string(m)); break;
            case ProgressTitleType::Value: title->SetText(std::to_string(v)); break;
            case ProgressTitleType::Max: title->SetText(std::to_string(m)); break;
        }
    }
    GObject* bar = GetChild("bar");
    if (!bar) return;
    // A bar with a fill method fills; any other bar shows the value by its width.
    if (auto* image = bar->As<GImage>(); image && image->fillMethod != FillMethod::None) {
        image->fillAmount = static_cast<float>(ratio);
    } else if (auto* loader = bar->As<GLoader>(); loader && loader->fillMethod() != FillMethod::None) {
        loader->SetFillAmount(static_cast<float>(ratio));
    } else if (barFullWidth_ >= 0) {
        bar->SetSize(static_cast<float>(barFullWidth_ * ratio), barFullHeight_);
    }
}

}  // namespace engine::gui
