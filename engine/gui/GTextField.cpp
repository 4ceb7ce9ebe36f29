/*
 * Holds a text with its format, sizes the box to it when asked and hands it to the painter. The
 * measured size is cached, so a change that affects it must drop the cache before Fit, which would
 * otherwise read the old size.
 */
#include "engine/gui/GTextField.h"

#include <algorithm>

#include "engine/gui/Gears.h"
#include "engine/gui/GuiPainter.h"
#include "engine/gui/TextPage.h"

namespace engine::gui {

void GTextField::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    measured_.reset();
    Fit();
    UpdateGear(GearType::Text);
}

void GTextField::SetTextFormat(const TextFormat& format) {
    format_ = format;
    measured_.reset();
    Fit();
}

void GTextField::SetColor(Color color) {
    // Colour plays no part in measuring, so the cache is kept.
    format_.color = color;
}  // the size stays

void GTextField::SetAutoSize(AutoSizeType type) {
    autoSize_ = type;
    Fit();
}

Vector2 GTextField::textSize() const {
    if (!measured_) measured_ = TextPage::Measure(text_, format_);
    return *measured_;
}

void GTextField::Fit() {
    if (autoSize_ != AutoSizeType::Both && autoSize_ != AutoSizeType::Height) return;
    Vector2 s = textSize();
    if (autoSize_ == AutoSizeType::Both) SetSize(s.x, s.y);
    else SetSize(width(), s.y);
}

void GTextField::Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) {
    if (text_.empty()) return;
    float scale = 1;
    if (autoSize_ == AutoSizeType::Shrink) {
        Vector2 s = textSize();
        // The smaller ratio wins and never enlarges: 200 x 50 in a 100 x 40 box gives min(0.5,
        // 0.8) = 0.5.
        if (s.x > width() && s.x > 0) scale = std::min(scale, width() / s.x);
        if (s.y > height() && s.y > 0) scale = std::min(scale, height() / s.y);
    }
    // The text's own colour travels in format_; the tint adds only alpha and greying.
    painter.Text(toGlobal, {0, 0, width(), height()}, text_, format_, scale, Tint(Color::white(), alpha, grayed));
}

}  // namespace engine::gui
