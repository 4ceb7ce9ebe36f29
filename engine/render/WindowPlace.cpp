/*
 * Reads a window's saved rectangle from the preferences store and fits it to the displays attached
 * now, or writes it back. Loading turns down a missing or non-positive size and picks a display by
 * the rectangle's centre. It then limits the size to that display's usable area before the
 * position, since the range left for the position depends on the final size.
 */
#include "engine/render/WindowPlace.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

namespace engine {
namespace {

constexpr int kSmallestSide = 200;

// The usable area of the display that holds the place's centre; the first display's when none does.
SDL_Rect DisplayFor(const WindowPlace& place) {
    // Stays empty when the first display cannot be queried and no other holds the centre.
    SDL_Rect area{0, 0, 0, 0};
    const SDL_Point centre{place.x + place.width / 2, place.y + place.height / 2};
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0) continue;
        if (i == 0 || SDL_PointInRect(&centre, &bounds)) area = bounds;
        if (SDL_PointInRect(&centre, &bounds)) break;
    }
    return area;
}

}  // namespace

std::optional<WindowPlace> LoadWindowPlace(const std::string& key) {
    if (!PlayerPrefs::HasKey(key + ".width") || !PlayerPrefs::HasKey(key + ".height")) return std::nullopt;
    WindowPlace place{PlayerPrefs::GetInt(key + ".x"), PlayerPrefs::GetInt(key + ".y"),
                      PlayerPrefs::GetInt(key + ".width"), PlayerPrefs::GetInt(key + ".height"),
                      PlayerPrefs::GetInt(key + ".fullScreen") != 0};
    if (place.width <= 0 || place.height <= 0) {
        Log::Warning("Window: the saved size " + std::to_string(place.width) + "x" + std::to_string(place.height) +
                     " is not a size; opening at the default");
        return std::nullopt;
    }
    const SDL_Rect area = DisplayFor(place);
    // No area to fit to: the place goes back as it was saved.
    if (area.w <= 0 || area.h <= 0) return place;
    const SDL_Point centre{place.x + place.width / 2, place.y + place.height / 2};
    // The inner min keeps the lower bound from passing the upper one, which std::clamp requires:
    // in an area 150 wide both are 150.
    place.width = std::clamp(place.width, std::min(kSmallestSide, area.w), area.w);
    place.height = std::clamp(place.height, std::min(kSmallestSide, area.h), area.h);
    if (!SDL_PointInRect(&centre, &area)) {
        // The display it was on has gone: the middle of the first one.
        place.x = area.x + (area.w - place.width) / 2;
        place.y = area.y + (area.h - place.height) / 2;
    }
    // With an area from 0 to 1920 and a width of 540, a saved x of 1600 becomes 1380.
    place.x = std::clamp(place.x, area.x, area.x + area.w - place.width);
    place.y = std::clamp(place.y, area.y, area.y + area.h - place.height);
    return place;
}

void SaveWindowPlace(const std::string& key, const WindowPlace& place) {
    PlayerPrefs::SetInt(key + ".x", place.x);
    PlayerPrefs::SetInt(key + ".y", place.y);
    PlayerPrefs::SetInt(key + ".width", place.width);
    PlayerPrefs::SetInt(key + ".height", place.height);
    PlayerPrefs::SetInt(key + ".fullScreen", place.fullScreen ? 1 : 0);
    PlayerPrefs::Save();
}

}  // namespace engine
