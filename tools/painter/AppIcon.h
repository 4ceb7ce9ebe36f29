#pragma once
// The game's own icon (desktop entry, window): three balls of the first values, red, orange and a
// big yellow one, resting in a rounded square of the field's blue.
#include <vector>

#include "Canvas.h"

namespace painter {

// The square sizes the desktop's icon theme gets, in pixels.
const std::vector<int>& AppIconSizes();
Canvas PaintAppIcon(int size);

}  // namespace painter
