#pragma once
// The keyboard keys the engine knows, by name ("Escape", "A", "Alpha1", "LeftArrow").
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class KeyCode {
    None,
    Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, RightArrow, LeftArrow,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash,
    BackQuote,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
};

// Every key code except None, in declaration order.
const std::vector<KeyCode>& AllKeyCodes();
std::string_view KeyCodeName(KeyCode key);
// The key with that exact name; nullopt for an unknown name (and for "None").
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
