#pragma once

enum class UILayer { Bottom = 0, MainUI = 1, HUD = 2, HUD1 = 3, Popup = 4, Notice = 5, Guide = 6, Loading = 7, God = 8 };
