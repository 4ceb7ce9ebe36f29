#pragma once
// A text in a box: a font by name (the UI's default when empty), a size, a colour, an outline,
// alignment in the box; it can size itself to the text or shrink the text to fit.
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/gui/GObject.h"

namespace engine::gui {

enum class AutoSizeType { None, Both, Height, Shrink };

struct TextFormat {
    std::string font;  // a registered font name; empty: UIConfig::defaultFont
    float size = 40;
    Color color = Color::black();
    Color outlineColor = Color::black();
    float outline = 0;  // pixels; 0: none
    AlignType align = AlignType::Left;
    VertAlignType verticalAlign = VertAlignType::Top;
    bool operator==(const TextFormat&) const = default;
};

class GTextField : public GObject {
public:
    std::string text() const override { return text_; }
    void SetText(const std::string& text) override;
    const TextFormat& textFormat() const { return format_; }
    void SetTextFormat(const TextFormat& format);
    Color color() const { return format_.color; }
    void SetColor(Color color);
    AutoSizeType autoSize() const { return autoSize_; }
    void SetAutoSize(AutoSizeType type);
    // The text's own size at its font size, in design units.
    Vector2 textSize() const;

    void Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) override;

private:
    void Fit();
    std::string text_;
    // Measuring rasterises the text: done once per text and format.
    mutable std::optional<Vector2> measured_;
    TextFormat format_;
    AutoSizeType autoSize_ = AutoSizeType::None;
};

}  // namespace engine::gui
