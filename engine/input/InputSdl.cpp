/*
 * Translates SDL events into calls on InputSystem, at most one call for an event. Feed chooses by
 * event type, drops the copies SDL makes of one device as another, turns positions into screen
 * pixels with y up, and maps buttons and keys to the engine's own. InputSystem queues what it is
 * given, so nothing here changes the state readers see. An event with no mapping is returned as
 * not taken.
 */
#include "engine/input/InputSdl.h"

#include <SDL.h>

#include <utility>

#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"

namespace engine {
namespace {

// Touch positions come normalised to the window; SDL counts y down from the top, the engine's screen
// counts up from the bottom.
Vector2 FromNormalised(float x, float y) {
    // On a screen of 1000 by 2000, the point (0.25, 0.1) becomes (250, 1800).
    return {x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height())};
}

// Mouse positions come in window coordinates, which differ from the screen's pixels on a high-density
// display. Without a window (events made up by a test) the two are the same.
Vector2 FromWindow(Uint32 windowId, int x, int y) {
    int w = Screen::width(), h = Screen::height();
    // The size starts as the screen's and is replaced only if the window exists; otherwise the
    // scale is 1 and just y is flipped. For a 400 by 300 window on an 800 by 600 screen, (100, 75)
    // becomes (200, 450).
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    // A size below 1 would mean dividing by zero, so the position is flipped but not scaled.
    if (w < 1 || h < 1) return {static_cast<float>(x), static_cast<float>(Screen::height() - y)};
    return FromNormalised(static_cast<float>(x) / static_cast<float>(w), static_cast<float>(y) / static_cast<float>(h));
}

int ButtonIndex(Uint8 sdlButton) {
    // SDL counts left, middle, right, while the engine has right before middle, so subtracting one
    // would swap the two. Extra buttons give -1, which Feed refuses.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

KeyCode KeyOf(SDL_Keycode sym) {
    // The three ranges work by offset, so KeyCode must keep its letters, digits and function keys
    // in unbroken order: SDLK_c is A plus 2.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    static constexpr std::pair<SDL_Keycode, KeyCode> kOthers[] = {
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_TAB, KeyCode::Tab},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_DELETE, KeyCode::Delete},
        {SDLK_INSERT, KeyCode::Insert},
        {SDLK_HOME, KeyCode::Home},
        {SDLK_END, KeyCode::End},
        {SDLK_PAGEUP, KeyCode::PageUp},
        {SDLK_PAGEDOWN, KeyCode::PageDown},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_MINUS, KeyCode::Minus},
        {SDLK_EQUALS, KeyCode::Equals},
        {SDLK_COMMA, KeyCode::Comma},
        {SDLK_PERIOD, KeyCode::Period},
        {SDLK_SLASH, KeyCode::Slash},
        {SDLK_SEMICOLON, KeyCode::Semicolon},
        {SDLK_QUOTE, KeyCode::Quote},
        {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
        {SDLK_RIGHTBRACKET, KeyCode::RightBracket},
        {SDLK_BACKSLASH, KeyCode::Backslash},
        {SDLK_BACKQUOTE, KeyCode::BackQuote},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_LALT, KeyCode::LeftAlt},
        {SDLK_RALT, KeyCode::RightAlt},
    };
    for (auto& [s, key] : kOthers)
        if (s == sym) return key;
    // None makes Feed hand the key back as not taken.
    return KeyCode::None;
}

}  // namespace

bool InputSdl::Feed(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    InputSystem& input = InputSystem::Get();
    switch (e.type) {
        // SDL also reports touches as a mouse, and a mouse as touches when asked to: take each
        // device once, from its own events.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            input.MouseMove(FromWindow(e.motion.windowID, e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = ButtonIndex(e.button.button);
            if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) return false;
            Vector2 at = FromWindow(e.button.windowID, e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) input.MouseButtonDown(button, at);
            else input.MouseButtonUp(button, at);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            Vector2 at = FromNormalised(e.tfinger.x, e.tfinger.y);
            // The finger id is SDL's own and can be a large number; InputSystem uses it to
            // recognise the finger and gives the touch a small fingerId of its own.
            if (e.type == SDL_FINGERDOWN) input.FingerDown(e.tfinger.fingerId, at);
            else if (e.type == SDL_FINGERMOTION) input.FingerMove(e.tfinger.fingerId, at);
            else input.FingerUp(e.tfinger.fingerId, at);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The sym follows the keyboard layout, not the key's place on the board.
            KeyCode key = KeyOf(e.key.keysym.sym);
            if (key == KeyCode::None) return false;
            // A repeat from a key held down is taken but not passed on, so listeners hear one
            // press for one hold.
            if (e.type == SDL_KEYUP) input.KeyUp(key);
            else if (!e.key.repeat) input.KeyDown(key);
            return true;
        }
        default: return false;
    }
}

}  // namespace engine
