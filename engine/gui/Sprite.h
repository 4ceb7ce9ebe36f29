#pragma once
// A region of an atlas page: what images, loaders and movie clips draw.
#include <array>
#include <memory>
#include <string>

#include "engine/gui/Geometry.h"

namespace engine {
class Texture;
}

namespace engine::gui {

struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;  // the atlas page
    Rect rect;                               // pixels on the page, y down
    // Nine-slice insets (left, top, right, bottom) in pixels; all 0: stretched whole.
    std::array<float, 4> grid{0, 0, 0, 0};
    bool hasGrid() const { return grid[0] > 0 || grid[1] > 0 || grid[2] > 0 || grid[3] > 0; }
};

}  // namespace engine::gui
