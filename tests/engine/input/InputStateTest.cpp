/*
 * Feeds raw mouse, finger and key events to the input system and checks what the polled Input
 * state shows frame by frame. Events wait in order until Frame() runs, so each test sends a batch,
 * runs a frame and then reads touches, buttons, axes and keys. The left mouse button and the first
 * finger share one path: either appears both as touch 0 and as mouse button 0. Some events sent
 * together are spread over several frames, so that no press is lost.
 */
#include <gtest/gtest.h>

#include "tests/engine/input/InputFixture.h"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

// Each phase is seen in a frame of its own. A lifted touch is still listed during its Ended frame
// and is gone in the next, so code that polls can see the release.
TEST_F(InputTest, MouseLeftButtonIsTheFirstFingerThroughItsWholeLife) {
    input().MouseButtonDown(0, {100, 200});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(100, 200, 0));

    // Two moves in one frame add up to a single delta, from (100, 200) to (150, 170), which is
    // (50, -30). The mouse axes report a tenth of that, 5 and -3.
    input().MouseMove({130, 180});
    input().MouseMove({150, 170});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(50, -30));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -3.0f);

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);

    input().MouseButtonUp(0, {150, 170});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, RightAndMiddleButtonsAreButtonsNotFingers) {
    input().MouseButtonDown(1, {10, 10});
    input().MouseButtonDown(2, {10, 10});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// The first frame takes the press alone, the second the move, the release and the key press, and
// the third the key release. The delta of 20 therefore belongs to the Ended frame. The key goes
// down only in the second frame because events are not allowed to overtake each other.
TEST_F(InputTest, PressAndReleaseBetweenTwoFramesStillShowAFrameWithTheButtonDown) {
    input().MouseButtonDown(0, {100, 100});
    input().MouseMove({120, 100});
    input().MouseButtonUp(0, {120, 100});
    input().KeyDown(KeyCode::Escape);
    input().KeyUp(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 100));  // no movement folded into the press
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));           // waits behind the pointer
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, WithMultiTouchOffASecondFingerProducesNoSecondTouch) {
    Input::SetMultiTouchEnabled(false);
    Down(7, 100, 100);
    Frame();
    // Finger 8 arrives while 7 is down, so its press, move and lift must leave touch count, button
    // 0 and pointer position as they were.
    Down(8, 500, 500);
    Move(8, 600, 600);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    Up(8, 600, 600);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(100, 100, 0));

    // The refused finger stays refused until it lifts, even after the first one has gone.
    Down(9, 300, 300);
    Frame();
    // Finger 7 lifts while 9 is still down. The move of 9 that follows must not turn it into a
    // touch halfway through its life; only finger 10, which lands after 9 has lifted, becomes
    // touch 0.
    Up(7, 100, 100);
    Frame();
    Move(9, 310, 300);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    Up(9, 310, 300);
    Down(10, 50, 50);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, WithMultiTouchOnFingersAreNumberedAndButtonZeroStaysWithTheFirst) {
    Down(7, 100, 100);
    Down(8, 500, 500);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Up(7, 100, 100);
    Move(8, 520, 500);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(100, 100, 0));  // the second finger is not the pointer
    Down(9, 200, 200);
    Frame();
    // The lifted finger's number is free again; the new finger takes button 0.
    ASSERT_EQ(Input::touchCount(), 2);
    // Index and finger number differ here: finger 8 keeps number 1, while the newcomer sits at
    // index 1 with the freed number 0. Code that follows a finger must go by fingerId, not by
    // index.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

// Reading something that is not there does not stop the game. The caller gets a default touch or
// 0, and the log names what was asked for.
TEST_F(InputTest, AMissingTouchOrAxisIsAnErrorLineAndADefault) {
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(engine::Log::Contains("no touch 0"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(engine::Log::Contains("no axis named \"Horizontal\""));
}
