/*
 * Keeps the interface-wide settings in statics, next to a font table that GetFont fills as it
 * resolves names. A lookup swaps an empty name for defaultFont, then tries the table, then loads
 * by name, so a registered font wins over a font file of the same name.
 */
#include "engine/gui/UIConfig.h"

#include <map>

#include "engine/render/Font.h"

namespace engine::gui {

namespace {
std::map<std::string, std::shared_ptr<Font>, std::less<>>& Fonts() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    return fonts;
}
}  // namespace

std::string UIConfig::defaultFont;
std::shared_ptr<const AudioClip> UIConfig::buttonSound;
float UIConfig::buttonSoundVolumeScale = 1;
bool UIConfig::bringWindowToFrontOnClick = true;
int UIConfig::touchDragSensitivity = 10;
int UIConfig::clickDragSensitivity = 20;

void UIConfig::RegisterFont(std::shared_ptr<Font> font, const std::string& name) {
    if (font) Fonts()[name] = std::move(font);
}

std::shared_ptr<Font> UIConfig::GetFont(std::string_view name) {
    if (name.empty()) name = defaultFont;
    if (name.empty()) return Font::Default();
    if (auto it = Fonts().find(name); it != Fonts().end()) return it->second;
    // A package may name any font file (content Fonts/ or the system's); found once, kept by name.
    auto font = Font::Load(name);
    // A failed load is not stored, so the next call with this name tries the load again.
    if (font) Fonts()[std::string(name)] = font;
    return font;
}

void UIConfig::Reset() {
    defaultFont.clear();
    buttonSound.reset();
    buttonSoundVolumeScale = 1;
    bringWindowToFrontOnClick = true;
    touchDragSensitivity = 10;
    clickDragSensitivity = 20;
    Fonts().clear();
}

}  // namespace engine::gui
