/*
 * Builds SDL mouse, finger and key events by hand, passes them to InputSdl::Feed and reads the
 * result back through Input after one Frame(). The order matters: events are fed first, and Input
 * is queried once the frame has taken them in.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/InputSdl.h"
#include "tests/engine/input/InputFixture.h"

using namespace engine;

namespace {

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

}  // namespace

TEST_F(InputTest, SdlMouseIsTheFirstFingerWithYCountedFromTheBottom) {
    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20);
    // SDL_TOUCH_MOUSEID marks a mouse event that SDL made up from a touch. Feed returns false for
    // it, and button 1 must stay up below.
    SDL_Event fromTouch = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(InputSdl::Feed(&down));
    EXPECT_FALSE(InputSdl::Feed(&fromTouch));  // the touch itself arrives as a finger
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // SDL counts y from the top: on a screen 1920 high, 20 becomes 1920 - 20 = 1900.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 1900));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST_F(InputTest, SdlTouchesAreScaledToTheScreenAndKeyRepeatsAreNotPresses) {
    SDL_Event finger = Finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f);
    SDL_Event escape = Key(SDL_KEYDOWN, SDLK_ESCAPE), repeat = Key(SDL_KEYDOWN, SDLK_a, true);
    InputSdl::Feed(&finger);
    InputSdl::Feed(&escape);
    InputSdl::Feed(&repeat);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger coordinates are fractions of the screen: 0.5 * 1080 = 540, and 1920 - 0.25 * 1920 =
    // 1440.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(540, 1440));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}
