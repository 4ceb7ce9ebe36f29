#pragma once
// The ball skins: a surface picture per ball model, wrapped around the sphere (u around, v from
// the top). The game tints it with the value's colour, so the pictures are light and mostly grey:
// they shape the colour rather than replace it. Also the shop icon of each skin.
#include <string>
#include <vector>

#include "Canvas.h"

namespace painter {

// The models of the ball-skin table that wear a picture (the plain ball has none).
const std::vector<std::string>& BallSkinModels();
Canvas PaintBallSkin(const std::string& model);
// A ball lit from the upper left in the skin's look ("ballBase": plain), centred at (cx, cy).
void PaintLitBall(Canvas& c, float cx, float cy, float r, const std::string& model, Rgba tint);
// A lit ball in the skin's look on a transparent square, number-free.
Canvas PaintBallIcon(const std::string& model, Rgba tint);

}  // namespace painter
