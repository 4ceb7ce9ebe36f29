#pragma once
// The nine layers of the interface, lowest first; a window on a higher layer draws above. Each
// value's name is also the name of its layer child in the "UILayer" component of "Base".

enum class UILayer {
    Bottom = 0,
    MainUI = 1,
    HUD = 2,
    HUD1 = 3,
    Popup = 4,
    Notice = 5,
    Guide = 6,
    Loading = 7,
    God = 8
};

inline constexpr int kUILayerCount = 9;

inline const char* UILayerName(UILayer layer) {
    static const char* const names[kUILayerCount] = {"Bottom", "MainUI", "HUD",     "HUD1", "Popup",
                                                     "Notice", "Guide",  "Loading", "God"};
    const int i = static_cast<int>(layer);
    return i >= 0 && i < kUILayerCount ? names[i] : "";
}
