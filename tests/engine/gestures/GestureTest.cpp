/*
 * Feeds finger presses, moves and lifts to the gesture recognisers and checks what they report.
 * The fixture loads them from a prefab and adds a listener to each kind it tests, which appends
 * the reports to one list per kind. A test puts input in, runs frames so that the recognisers see
 * it, then reads the lists. Distances are given in centimetres where a threshold matters and
 * turned into pixels by Cm.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/gestures/DragRecognizer.h"
#include "engine/gestures/GestureComponents.h"
#include "engine/gestures/GestureSystem.h"
#include "engine/gestures/LongPressRecognizer.h"
#include "engine/gestures/PinchRecognizer.h"
#include "engine/gestures/SwipeRecognizer.h"
#include "engine/gestures/TapRecognizer.h"
#include "engine/resources/Resources.h"
#include "tests/engine/input/InputFixture.h"

using namespace engine;

namespace {

// The game's recognisers, from the content file, with every report written down.
class GestureTest : public InputTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can count on the prefab
    // being there. The component types are registered before the prefab is loaded and
    // instantiated, and the check on the error count covers all of these steps.
    void SetUp() override {
        InputTest::SetUp();
        RegisterGestureComponents();
        auto prefab = Resources::LoadPrefab("finger_gestures");
        ASSERT_TRUE(prefab);
        ASSERT_TRUE(Instantiate(*prefab));
        EXPECT_EQ(Log::ErrorCount(), 0u);
        FindRecognizer<DragRecognizer>()->AddListener([this](const DragGesture& g) { drags.push_back(g); });
        FindRecognizer<TapRecognizer>()->AddListener([this](const TapGesture& g) { taps.push_back(g); });
        FindRecognizer<LongPressRecognizer>()->AddListener(
            [this](const LongPressGesture& g) { longPresses.push_back(g); });
        FindRecognizer<SwipeRecognizer>()->AddListener([this](const SwipeGesture& g) { swipes.push_back(g); });
        FindRecognizer<PinchRecognizer>()->AddListener([this](const PinchGesture& g) { pinches.push_back(g); });
    }

    std::vector<DragGesture> drags;
    std::vector<TapGesture> taps;
    std::vector<LongPressGesture> longPresses;
    std::vector<SwipeGesture> swipes;
    std::vector<PinchGesture> pinches;
};

}  // namespace

TEST_F(GestureTest, DragStartsPastItsToleranceAndHandsOnEveryPixelOfMovement) {
    const float tolerance = Cm(FindRecognizer<DragRecognizer>()->moveTolerance);
    Down(1, 500, 900);
    Frame();
    // Half the tolerance is still inside it, so this frame must report nothing.
    Move(1, 500 + tolerance * 0.5f, 900);
    Frame();
    EXPECT_TRUE(drags.empty());
    Move(1, 500 + tolerance + 10, 905);
    Frame();
    Frame();  // a still frame reports nothing
    Move(1, 700, 905);
    Frame();
    Up(1, 700, 905);
    Frame();

    // The two moves past the tolerance and the lift make one report apiece; the still frame
    // between them adds none.
    ASSERT_EQ(drags.size(), 3u);
    EXPECT_EQ(drags[0].phase, GesturePhase::Started);
    EXPECT_EQ(drags[1].phase, GesturePhase::Updated);
    EXPECT_EQ(drags[2].phase, GesturePhase::Ended);
    EXPECT_EQ(drags[0].startPosition, Vector2(500, 900));
    // The deltas add up to the whole way from the press, 700 - 500 = 200 and 905 - 900 = 5, so the
    // stretch covered before the drag started is not lost.
    Vector2 sum = drags[0].deltaMove + drags[1].deltaMove + drags[2].deltaMove;
    EXPECT_FLOAT_EQ(sum.x, 200);
    EXPECT_FLOAT_EQ(sum.y, 5);
    EXPECT_EQ(drags[1].totalMove, Vector2(200, 5));
    // 420 dpi: 165.35 pixels to the centimetre.
    EXPECT_NEAR(drags[1].DeltaMoveCm().x, (700 - (500 + tolerance + 10)) / 420.0f * 2.54f, 1e-4);
    EXPECT_TRUE(taps.empty());
}

// Runs one press per case and counts the reports of three recognisers at once, so a press that
// sets off a second kind as well fails the test.
TEST_F(GestureTest, EachKindOfPressIsRecognisedAsOneGestureOnly) {
    struct Case {
        const char* name;
        float holdSeconds;
        Vector2 move;  // from the press to the lift, in one step
        int taps, longPresses, swipes;
    };
    // The hold of 0.45 s lies between the two time limits: too long for a tap, too short for a
    // long press. The slow stroke counts as a long press because the finger rests at its starting
    // point for the whole 0.8 s and travels only with the lift.
    const Case cases[] = {
        {"quick tap", 0.1f, {0, 0}, 1, 0, 0},
        {"tap with a little wobble", 0.1f, {Cm(0.2f), 0}, 1, 0, 0},
        {"held still", 0.8f, {0, 0}, 0, 1, 0},
        {"slow press is no tap", 0.45f, {0, 0}, 0, 0, 0},
        {"fast stroke right", 0.1f, {Cm(2), Cm(0.5f)}, 0, 0, 1},
        {"short stroke is no swipe", 0.1f, {Cm(1), 0}, 0, 0, 0},
        {"slow stroke is no swipe", 0.8f, {Cm(3), 0}, 0, 1, 0},
    };
    int finger = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        longPresses.clear();
        swipes.clear();
        // A new finger id per press keeps the cases apart.
        Down(++finger, 500, 900);
        Frame();
        Engine::RunSeconds(c.holdSeconds);
        Up(finger, 500 + c.move.x, 900 + c.move.y);
        Engine::RunFrames(2);
        EXPECT_EQ(static_cast<int>(taps.size()), c.taps);
        EXPECT_EQ(static_cast<int>(longPresses.size()), c.longPresses);
        EXPECT_EQ(static_cast<int>(swipes.size()), c.swipes);
    }
    // The last case left the swipe list empty, so the single entry expected below comes from this
    // stroke. Its y falls by 3 cm and the direction is Down: input y grows upwards.
    Down(++finger, 500, 900);
    Frame();
    Up(finger, 500, 900 - Cm(3));
    Frame();
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].direction, SwipeDirection::Down);
}

TEST_F(GestureTest, PinchReportsTheChangeOfGapUntilAFingerLifts) {
    // The fingers land 700 - 400 = 300 apart. The moves make that 750 - 400 = 350 and then 750 -
    // 380 = 370, hence the deltas of 50 and 20 below.
    Down(1, 400, 900);
    Down(2, 700, 900);
    Frame();
    Move(2, 750, 900);  // 350 apart: past the start threshold (0.3 cm is about 50 px)
    Frame();
    Move(1, 380, 900);
    Frame();
    Up(1, 380, 900);
    Frame();
    ASSERT_EQ(pinches.size(), 3u);
    EXPECT_EQ(pinches[0].phase, GesturePhase::Started);
    EXPECT_FLOAT_EQ(pinches[0].delta, 50);
    EXPECT_FLOAT_EQ(pinches[1].delta, 20);
    EXPECT_FLOAT_EQ(pinches[1].gap, 370);
    EXPECT_EQ(pinches[2].phase, GesturePhase::Ended);
}

TEST_F(GestureTest, ASwitchedOffRecogniserForgetsItsGestureAndIsNotFound) {
    // The pointer is kept because FindRecognizer gives null while the recogniser is off, and it is
    // needed to switch it on again.
    auto* drag = FindRecognizer<DragRecognizer>();
    Down(1, 100, 100);
    Frame();
    Move(1, 400, 100);
    Frame();
    ASSERT_EQ(drags.size(), 1u);
    drag->SetEnabled(false);
    EXPECT_EQ(FindRecognizer<DragRecognizer>(), nullptr);
    Move(1, 500, 100);
    Frame();
    drag->SetEnabled(true);
    // The finger has been down all along, so this move and lift would continue the old drag if it
    // had been kept. Not even an Ended report comes.
    Move(1, 600, 100);
    Up(1, 600, 100);
    Frame();
    EXPECT_EQ(drags.size(), 1u);  // a drag needs a new press after the switch
}
