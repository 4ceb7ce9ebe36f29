#pragma once
// The room skins: for each background folder the field's inner panel ("BgInner"), the scene behind
// it ("BackGround") and the three barrier pieces ("center", "left", "right"), plus its shop icon.
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"

namespace painter {

const std::vector<std::string>& RoomFolders();
// Picture name -> picture for one folder; empty for an unknown folder.
std::vector<std::pair<std::string, Canvas>> PaintRoomSkin(const std::string& folder);
// The shop icon of a folder: its field and barrier in a rounded tile.
Canvas PaintRoomIcon(const std::string& folder);

}  // namespace painter
