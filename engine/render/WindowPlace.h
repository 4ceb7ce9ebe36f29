#pragma once
// Where the window was and how large, kept in the preferences store between runs ("<key>.x",
// "<key>.y", "<key>.width", "<key>.height", "<key>.fullScreen"). What comes back is fitted to the
// displays there are now: a window never opens off screen or larger than its display.
#include <optional>
#include <string>

namespace engine {

struct WindowPlace {
    int x = 0, y = 0;           // the window's client area, in screen units
    int width = 0, height = 0;  // the normal (not full screen) size
    bool fullScreen = false;
};

// The place saved under `key`, fitted to the displays; none when nothing (usable) was saved.
std::optional<WindowPlace> LoadWindowPlace(const std::string& key);
// Keeps the place under `key` and saves the store.
void SaveWindowPlace(const std::string& key, const WindowPlace& place);

}  // namespace engine
