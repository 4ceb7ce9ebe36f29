#pragma once
// Settings of the whole interface: the default font, fonts by name, the global button click
// sound and its volume, whether a touched window comes to the front.
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class AudioClip;
class Font;
}  // namespace engine

namespace engine::gui {

struct UIConfig {
    // Empty: the engine's default font.
    static std::string defaultFont;
    // Played by every button without a sound of its own; null: silent.
    static std::shared_ptr<const AudioClip> buttonSound;
    static float buttonSoundVolumeScale;
    static bool bringWindowToFrontOnClick;
    // A drag starts once the finger has moved this many stage pixels.
    static int touchDragSensitivity;
    // A finger that moved further than this between down and up is no click.
    static int clickDragSensitivity;

    // Text fields naming `name` draw with `font`.
    static void RegisterFont(std::shared_ptr<Font> font, const std::string& name);
    // The font registered under that name, else the font file of that name (content Fonts/, then
    // the system's), else the default one.
    static std::shared_ptr<Font> GetFont(std::string_view name);
    // Back to the defaults (a fresh start for tests).
    static void Reset();
};

}  // namespace engine::gui
