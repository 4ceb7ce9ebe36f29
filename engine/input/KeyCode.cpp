/*
 * Maps key codes to their names and back through one constant table. KeyCodeName, KeyCodeFromName
 * and AllKeyCodes all walk that table from the top, so they agree on which keys exist. Nothing
 * here changes after it is built, and there is no order of calls to keep.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <utility>

namespace engine {
namespace {

// A new KeyCode needs a row here. Without one its name reads "None", no script can name it, and
// AllKeyCodes leaves it out. The row order is the order AllKeyCodes gives, so it must follow the
// enum. None has no row on purpose: that is what makes the name "None" unknown to KeyCodeFromName.
constexpr std::pair<KeyCode, std::string_view> kNames[] = {
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::Alpha0, "Alpha0"},
    {KeyCode::Alpha1, "Alpha1"},
    {KeyCode::Alpha2, "Alpha2"},
    {KeyCode::Alpha3, "Alpha3"},
    {KeyCode::Alpha4, "Alpha4"},
    {KeyCode::Alpha5, "Alpha5"},
    {KeyCode::Alpha6, "Alpha6"},
    {KeyCode::Alpha7, "Alpha7"},
    {KeyCode::Alpha8, "Alpha8"},
    {KeyCode::Alpha9, "Alpha9"},
    {KeyCode::A, "A"},
    {KeyCode::B, "B"},
    {KeyCode::C, "C"},
    {KeyCode::D, "D"},
    {KeyCode::E, "E"},
    {KeyCode::F, "F"},
    {KeyCode::G, "G"},
    {KeyCode::H, "H"},
    {KeyCode::I, "I"},
    {KeyCode::J, "J"},
    {KeyCode::K, "K"},
    {KeyCode::L, "L"},
    {KeyCode::M, "M"},
    {KeyCode::N, "N"},
    {KeyCode::O, "O"},
    {KeyCode::P, "P"},
    {KeyCode::Q, "Q"},
    {KeyCode::R, "R"},
    {KeyCode::S, "S"},
    {KeyCode::T, "T"},
    {KeyCode::U, "U"},
    {KeyCode::V, "V"},
    {KeyCode::W, "W"},
    {KeyCode::X, "X"},
    {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
    {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},
    {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},
    {KeyCode::F10, "F10"},
    {KeyCode::F11, "F11"},
    {KeyCode::F12, "F12"},
    {KeyCode::Minus, "Minus"},
    {KeyCode::Equals, "Equals"},
    {KeyCode::Comma, "Comma"},
    {KeyCode::Period, "Period"},
    {KeyCode::Slash, "Slash"},
    {KeyCode::Semicolon, "Semicolon"},
    {KeyCode::Quote, "Quote"},
    {KeyCode::LeftBracket, "LeftBracket"},
    {KeyCode::RightBracket, "RightBracket"},
    {KeyCode::Backslash, "Backslash"},
    {KeyCode::BackQuote, "BackQuote"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
};

}  // namespace

const std::vector<KeyCode>& AllKeyCodes() {
    // Built once, on the first call; later calls return the same vector, so callers may keep the
    // reference.
    static const std::vector<KeyCode> all = [] {
        std::vector<KeyCode> keys;
        for (auto& [key, name] : kNames) keys.push_back(key);
        return keys;
    }();
    return all;
}

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view KeyCodeName(KeyCode key) {
    for (auto& [k, name] : kNames)
        if (k == key) return name;
    return "None";
}

// The comparison is exact, including case: "Escape" is found, "escape" gives nullopt, and the
// digit key is "Alpha1", not "1".
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (auto& [key, n] : kNames)
        if (n == name) return key;
    return std::nullopt;
}

}  // namespace engine
