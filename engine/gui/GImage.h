#pragma once
// A picture from a package's atlas, tinted by a colour; a nine-slice grid stretches panels
// without stretching their corners; a fill cuts it for gauges.
#include <memory>

#include "engine/core/Math.h"
#include "engine/gui/GObject.h"
#include "engine/gui/Sprite.h"

namespace engine::gui {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class GImage : public GObject {
public:
    Color color = Color::white();
    bool flipX = false, flipY = false;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1 of the picture shown
    bool fillClockwise = true;

    const Sprite* sprite() const { return sprite_ ? sprite_.get() : nullptr; }
    // Null clears the picture (the object stays, drawing nothing).
    void SetSprite(std::shared_ptr<const Sprite> sprite);

    void Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) override;
    // Draws `sprite` into `box` (local units under `m`) with this image's colour, flips and fill.
    void DrawSprite(GuiPainter& painter, const Sprite& sprite, const Affine& m, Rect box, float alpha,
                    bool grayed) const;

private:
    std::shared_ptr<const Sprite> sprite_;
};

}  // namespace engine::gui
