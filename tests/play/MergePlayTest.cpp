// The merge play end to end: the real scene, physics and input path, headless.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/SceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "tests/play/PlayFixture.h"
#include "tests/play/RecordingWindow.h"

using engine::Vector3;

namespace {

using play::FloorY;
using play::Radius;

// Two equal balls side by side on the floor, just touching, centred on x.
std::vector<Item> Pair(int64_t value, float x) {
    // The centres are 2 * Radius(value) - 0.02 apart, so the balls overlap by 0.02 and count as
    // touching without having to fall or roll together first.
    float r = Radius(value) - 0.01f;
    return {PlayTest::Ball(value, x - r, FloorY(value)), PlayTest::Ball(value, x + r, FloorY(value))};
}

// A ball of 512 under two chains on the left of the floor, a free 512 on the right.
std::vector<Item> ChainedAndFree512() {
    // A chained ball is saved with the marker LockedValue as its value, while its real number sits
    // in lastValue. Its height uses FloorY(512) because it has the size of that number.
    Item chained = PlayTest::Ball(PropParam3d::LockedValue, -3, FloorY(512));
    chained.lockLevel = 2;
    chained.lastValue = 512;
    return {chained, PlayTest::Ball(512, 3, FloorY(512))};
}

// Tests that need balls on the field write them with SaveField before StartGame. Drop only queues
// a script, so nothing moves until Run or Frame advances the game.
class MergePlayTest : public PlayTest {
protected:
    // Lets the new ball in hand finish its grow-in before a test changes it.
    void SettleHand() { Run(0.3f); }
};

}  // namespace

TEST_F(MergePlayTest, TwoEightsMergeIntoASixteenAtTheRestingBallsPlace) {
    SaveField({Ball(8, 1.5f, FloorY(8))});
    StartGame();
    SettleHand();
    ASSERT_TRUE(hand());
    // The ball in hand is drawn by the game, so its value is forced to make a matching pair
    // certain.
    hand()->setCurValue(8);
    Drop(1.5f);
    Vector3 born;
    // Steps one frame at a time, for at most 300 frames or 5 s, and stops on the first frame that
    // shows 16. The position is then read at the moment of the merge, before the two seconds below
    // let the ball move.
    for (int frame = 0; frame < 300 && field().front()->curValue() != 16; ++frame) engine::Engine::Frame(1.0f / 60);
    born = field().front()->transform()->position();
    Run(2);
    auto balls = field();
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0]->curValue(), 16);
    EXPECT_NEAR(born.x, 1.5f, 0.3f);  // where the resting 8 was, not where the falling one came from
    EXPECT_NEAR(born.y, FloorY(8), 0.15f);
    // The expected score is the exponent of the new value: 16 is 2 to the 4th and gives 4, just as
    // the 64 in the next test gives 6.
    EXPECT_EQ(GameData::Singleton()->curTotalScore(), 4);
    EXPECT_EQ(GameData::Singleton()->curScore(), 4);
}

TEST_F(MergePlayTest, ARandomBallAndAThirtyTwoGiveASixtyFour) {
    SaveField({Ball(32, -2, FloorY(32))});
    StartGame();
    SettleHand();
    hand()->SetRandomBall();
    EXPECT_EQ(hand()->curValue(), PropParam3d::RandomValue);
    Run(1);  // the colour model flies in from its button
    Drop(-2);
    Run(3);
    auto balls = field();
    ASSERT_EQ(balls.size(), 1u);
    // The random ball takes on the value of the ball it meets, so 32 doubles to 64 as if two 32s
    // had merged.
    EXPECT_EQ(balls[0]->curValue(), 64);
    EXPECT_EQ(GameData::Singleton()->curTotalScore(), 6);
}

TEST_F(MergePlayTest, ThePoolMovesUpOnceTheLargestValueReaches2048) {
    SaveField({Ball(2048, 0, FloorY(2048))});
    StartGame();
    EXPECT_EQ(level()->randomPool, (std::vector<int64_t>{4, 8, 16, 32}));
    EXPECT_EQ(GameData::Singleton()->levelNeedScore, 400);
    // The draw is random, so six balls in a row are checked: with 2 gone from the pool, none may
    // be below 4. The drops alternate between x = 4 and x = -4, away from the 2048 in the middle.
    for (int i = 0; i < 6; ++i) {
        SettleHand();
        ASSERT_TRUE(hand());
        EXPECT_GE(hand()->curValue(), 4);
        Drop(i % 2 ? -4.0f : 4.0f);
        Run(0.7f);
    }
}

TEST_F(MergePlayTest, ADropOverlappingARestingBallOfAnotherValueEndsTheRound) {
    struct Case {
        int64_t resting, dropped;
        bool endsRound;
    };
    for (Case c : {Case{8, 4, true}, Case{4, 4, false}}) {
        FreshProcess();
        // Height 7 at x = 0 puts the saved ball where the new ball is held, so the drop starts
        // inside it.
        SaveField({Ball(c.resting, 0, 7)});
        StartGame();
        PropParam3d* resting = field().at(0);
        // Must come before SettleHand runs any frames, or gravity would pull the ball away from
        // the spawn height and the overlap would be lost.
        resting->body()->SetIsKinematic(true);  // held up at the spawn height
        SettleHand();
        hand()->setCurValue(c.dropped);
        Drop(0);
        Run(0.5f);
        // A 4 dropped into an 8 cannot merge and ends the round, whereas a 4 dropped into a 4 is
        // an ordinary merge and play goes on.
        EXPECT_EQ(level()->gameOvers, c.endsRound ? 1 : 0) << c.resting << " under " << c.dropped;
        // The end of a round stops game time by setting the scale to 0. The second case also shows
        // that a fresh process starts again at 1.
        EXPECT_EQ(engine::Time::timeScale(), c.endsRound ? 0.0f : 1.0f);
    }
}

TEST_F(MergePlayTest, ASecondFingerNeverDrops) {
    StartGame();
    SettleHand();
    PropParam3d* held = hand();
    auto& input = engine::InputSystem::Get();
    engine::Vector2 a{540, 900}, b{800, 900};
    // Fingers are fed straight to the input system because Drop plays just one finger, and the two
    // touches have to overlap in time here.
    input.FingerDown(0, a);
    Run(0.1f);
    input.FingerDown(1, b);
    Run(0.1f);
    // Lifting the second finger while the first is still down is the critical step: the same ball
    // must stay in hand and the field stay empty. Only lifting finger 0 below drops it.
    input.FingerUp(1, b);
    Run(0.2f);
    EXPECT_EQ(hand(), held);
    EXPECT_TRUE(field().empty());
    input.FingerUp(0, a);
    Run(0.1f);
    EXPECT_EQ(field().size(), 1u);
}

TEST_F(MergePlayTest, ADragClampsAtTheBorderAndTheNextBallAppearsInTheMiddle) {
    StartGame();
    SettleHand();
    PropParam3d* held = hand();
    engine::Ref<PropParam3d> dropped = held;
    // Twenty units is far past the border, so the ball should stop at exactly x = 6. The finger
    // lifts at 0.1 s and the position is read at 0.2 s, before the ball has had time to drift.
    Drop(20);
    Run(0.2f);
    ASSERT_TRUE(dropped);
    EXPECT_FLOAT_EQ(dropped->transform()->position().x, 6.0f);
    Run(0.6f);
    ASSERT_TRUE(hand());
    EXPECT_FLOAT_EQ(hand()->transform()->position().x, 0.0f);
}

TEST_F(MergePlayTest, MergesStartingWithinASecondAreOneCombo) {
    // Three touching pairs merge in the first frames of play.
    std::vector<Item> balls;
    // The values are chosen so that the results, 8, 32 and 128, match no other ball on the field.
    // Exactly three merges can happen, and no chain reaction can add a fourth.
    for (auto [value, x] : {std::pair<int64_t, float>{4, -4.5f}, {16, 0}, {64, 4.5f}})
        for (const Item& item : Pair(value, x)) balls.push_back(item);
    SaveField(balls);
    // Registered before StartGame so that the game opens the recording window as its main window
    // and the combo message is captured.
    RecordingWindow::Register("MainWindow");
    StartGame();
    Run(0.5f);
    EXPECT_EQ(level()->comboCt, 3);
    Run(1.2f);
    // 1.7 s have passed since the start, more than a second after the last merge, so the combo has
    // closed and its count is back at 0.
    EXPECT_EQ(level()->comboCt, 0);
    std::vector<std::pair<int, WindowData>> combos;
    for (auto& m : RecordingWindow::Last()->messages)
        if (m.first == MainWindowMsg::Combo) combos.push_back(m);
    ASSERT_EQ(combos.size(), 1u);
    // The whole run sends a single message, and it carries the number of merges after the first:
    // three merges give 2.
    EXPECT_EQ(std::get<int64_t>(combos[0].second), 2);
}

TEST_F(MergePlayTest, LosingFocusSavesTheFieldButNotTheHandAndARestartRestoresIt) {
    StartGame();
    for (float x : {-4.0f, 4.0f}) {
        SettleHand();
        // Different values on opposite sides cannot merge, so both balls survive to be saved. The
        // 2 is dropped first, which is why it is expected at index 0 after the restart.
        hand()->setCurValue(x < 0 ? 2 : 8);
        Drop(x);
        Run(1.5f);
    }
    ASSERT_EQ(field().size(), 2u);
    int64_t inHand = hand()->curValue();
    // Losing focus is what writes the field, so it has to come before FreshProcess. The data
    // folder stays the same across the restart, and the new game reads the save from it.
    engine::Application::NotifyFocus(false);

    FreshProcess();
    StartGame();
    auto balls = field();
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_EQ(balls[0]->curValue(), 2);
    EXPECT_EQ(balls[1]->curValue(), 8);
    EXPECT_NEAR(balls[0]->transform()->position().x, -4, 0.5f);
    (void)inHand;  // the hand is drawn anew, not restored
    ASSERT_TRUE(hand());
    // The ball in hand has no parent, while a dropped ball hangs under the level's transform, so
    // the new ball is not counted among the two restored ones.
    EXPECT_EQ(hand()->transform()->parent(), nullptr);
}

TEST_F(MergePlayTest, EveryFiftiethDropTriesTheInterstitial) {
    StartGame();
    Run(1);  // the ad back end starts
    // Starting from 48, the first drop makes 49 and must not ask for an ad. The second makes 50,
    // which logs the attempt and sets the count back to 0.
    GameData::Singleton()->SetStatisticCount(EventID::UseBallCount, 48, false);
    SettleHand();
    Drop(-3);
    Run(0.8f);
    EXPECT_EQ(GameData::Singleton()->GetStatisticCount(EventID::UseBallCount), 49);
    EXPECT_FALSE(engine::Log::Contains("inters_50balls"));
    Drop(3);
    Run(0.8f);
    EXPECT_EQ(GameData::Singleton()->GetStatisticCount(EventID::UseBallCount), 0);
    EXPECT_TRUE(engine::Log::Contains("inters_50balls"));
}

TEST_F(MergePlayTest, ANewBallShowsTheTrailOfItsValue) {
    StartGame();
    SettleHand();
    ASSERT_TRUE(hand());
    EXPECT_EQ(hand()->trailIndex, PropParam3d::ValueTrail);
    EXPECT_EQ(hand()->GetTrailEft(), PropParam3d::ValueTrail);
}

// A still finger charges the drop through three stages; the ball in hand shows the stage it has
// reached, and a charged drop burns with the fire trail.
TEST_F(MergePlayTest, AStillFingerChargesTheDropAndTheBallShowsEachStage) {
    struct Case {
        float hold;
        int trailInHand;
    };
    StartGame();
    // The trail is read 0.05 s before each lift, at 0.25, 0.75, 1.35 and 2.15 s of holding, so
    // each case lands in a different stage, starting with no charge at all.
    for (Case c :
         {Case{0.3f, PropParam3d::ValueTrail}, Case{0.8f, 0}, Case{1.4f, 1}, Case{2.2f, PropParam3d::FireTrail}}) {
        SettleHand();
        engine::Ref<PropParam3d> ball = hand();
        std::string x = std::to_string(engine::Screen::width() * 0.5f),
                    y = std::to_string(engine::Screen::height() * 0.5f);
        // Press and lift use the same point with no move between them, because a moving finger
        // does not build up charge.
        Script({R"({"at":0,"do":"down","x":)" + x + R"(,"y":)" + y + "}",
                R"({"at":)" + std::to_string(c.hold) + R"(,"do":"up","x":)" + x + R"(,"y":)" + y + "}"});
        Run(c.hold - 0.05f);
        ASSERT_TRUE(ball);
        EXPECT_EQ(ball->GetTrailEft(), c.trailInHand) << "held " << c.hold << " s";
        // Ends 0.1 s after the lift, when the ball has left the hand. Any stage is enough to burn:
        // a hold of 0.8 s shows trail 0 in hand but falls with the fire trail.
        Run(0.15f);
        bool charged = c.trailInHand != PropParam3d::ValueTrail;
        EXPECT_EQ(ball->burning, charged) << "held " << c.hold << " s";
        EXPECT_EQ(ball->GetTrailEft(), charged ? PropParam3d::FireTrail : PropParam3d::ValueTrail);
        // The drop has to use up the charge, or the next ball in this loop would start partly
        // charged.
        EXPECT_EQ(level()->chargeCt, 0);
        Run(1);
    }
}

TEST_F(MergePlayTest, ShortPausesWhileAimingNeverCharge) {
    StartGame();
    SettleHand();
    engine::Ref<PropParam3d> ball = hand();
    float x = engine::Screen::width() * 0.5f, step = DragPixels(1);
    std::string y = std::to_string(engine::Screen::height() * 0.5f);
    // Builds one script line at time t, counted from the call to Script, with the finger at screen
    // x px and a fixed height.
    auto at = [&](float t, const char* what, float px) {
        return R"({"at":)" + std::to_string(t) + R"(,"do":")" + what + R"(","x":)" + std::to_string(px) + R"(,"y":)" +
               y + "}";
    };
    // Three pauses of 0.4 s, each under the first stage, 1.2 s in all.
    Script(
        {at(0, "down", x), at(0.4f, "move", x + step), at(0.8f, "move", x + 2 * step), at(1.2f, "up", x + 2 * step)});
    // At 1.1 s the finger is 0.3 s into its third pause. Pauses that added up would have reached a
    // stage by now, since a steady hold of 0.8 s already does.
    Run(1.1f);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->GetTrailEft(), PropParam3d::ValueTrail);
    Run(0.3f);
    EXPECT_FALSE(ball->burning);
    EXPECT_EQ(ball->transform()->parent(), level()->transform()) << "it was dropped";
}

TEST_F(MergePlayTest, ARestoredChainedBallKeepsTheSizeOfItsNumber) {
    SaveField(ChainedAndFree512());
    StartGame();
    ASSERT_EQ(field().size(), 2u);
    EXPECT_EQ(field()[0]->lockLv(), 2);
    EXPECT_EQ(field()[0]->lastValue, 512);
    // Both balls stand for 512, one through lastValue and one through its own value, so their
    // scales must be equal.
    EXPECT_FLOAT_EQ(field()[0]->transform()->localScale().x, field()[1]->transform()->localScale().x);
}

TEST_F(MergePlayTest, ChainsAndRareTrailsAreMadeOnlyForTheBallsThatShowThem) {
    SaveField(ChainedAndFree512());
    StartGame();
    ASSERT_EQ(field().size(), 2u);
    PropParam3d* locked = field()[0];
    PropParam3d* free = field()[1];
    // Per part: 0 not made, 1 made and hidden, 2 shown.
    auto parts = [](const std::vector<engine::Ref<engine::GameObject>>& list) {
        std::vector<int> out;
        // The null check comes first because a part that was not made has no object to ask whether
        // it is active.
        for (const auto& part : list) out.push_back(!part ? 0 : part->activeSelf() ? 2 : 1);
        return out;
    };
    // Lock level 2 makes and shows the first two chains. The third is not created at all, rather
    // than created and hidden.
    EXPECT_EQ(parts(locked->chains), (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(locked->chains[0]->layer, locked->gameObject()->layer);
    EXPECT_EQ(parts(free->chains), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(parts(free->trails)[PropParam3d::FireTrail], 0) << "no fire trail until it burns";

    // Cutting both chains hides their objects but keeps them, so they go from 2 to 1 and the third
    // stays at 0. The cut also makes the fire trail, which the ball did not have before.
    locked->CutChain(2);
    EXPECT_EQ(parts(locked->chains), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(parts(locked->trails)[PropParam3d::FireTrail], 2);
    EXPECT_EQ(locked->trails[PropParam3d::FireTrail]->transform()->parent()->gameObject()->name, "Trails");
}

TEST_F(MergePlayTest, ASavedLockLevelOutsideZeroToThreeIsClamped) {
    struct Case {
        int saved, chains;
        int64_t value;
    };
    // A saved level of 5 becomes 3 chains and -1 becomes none. The ball is saved as LockedValue
    // only when chains are expected, so the second case must come back as a plain 32.
    for (Case c : {Case{5, 3, PropParam3d::LockedValue}, Case{-1, 0, 32}}) {
        FreshProcess();
        Item ball = Ball(c.chains ? PropParam3d::LockedValue : 32, 0, FloorY(32));
        ball.lockLevel = c.saved;
        ball.lastValue = 32;
        SaveField({ball});
        StartGame();
        ASSERT_EQ(field().size(), 1u) << "lock level " << c.saved << " keeps its ball";
        EXPECT_EQ(field()[0]->lockLv(), c.chains);
        EXPECT_EQ(field()[0]->curValue(), c.value);
    }
}

TEST_F(MergePlayTest, ABallWhosePartnerVanishesMidFlightPlaysOn) {
    auto balls = Pair(8, -3);
    SaveField({balls[0], balls[1], Ball(32, 3, FloorY(32))});
    StartGame();
    // The touching pair starts merging within the first steps; take one away mid-flight.
    PropParam3d* a = field()[0];
    PropParam3d* b = field()[1];
    // Stops on the first frame in which the pair is absorbing, within half a second, so that the
    // removal below falls in the middle of the merge.
    for (int frame = 0; frame < 30 && !a->isAbsorb; ++frame) engine::Engine::Frame(1.0f / 60);
    ASSERT_TRUE(a->isAbsorb && b->isAbsorb);
    // The ball flagged isMergeEffect is the one removed. The other must drop out of the merge and
    // keep its 8 instead of turning into 16.
    engine::Ref<PropParam3d> survivor = a->isMergeEffect ? b : a;
    engine::DestroyImmediate((a->isMergeEffect ? a : b)->gameObject());
    Run(1);
    ASSERT_TRUE(survivor);
    EXPECT_FALSE(survivor->isAbsorb);
    EXPECT_EQ(survivor->curValue(), 8);
}

// The managers outlive a scene: after a reload, input and events reach only the new level, never the
// destroyed one (the sanitizer would see a call into freed memory).
TEST_F(MergePlayTest, AReloadedSceneTakesInputAndEventsAlone) {
    StartGame();
    // Loads the scene again without shutting the engine down, so the managers keep running while
    // the first level is destroyed.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    SettleHand();
    ASSERT_TRUE(Level3d::Instance && hand());
    // The new scene's start hint holds the field's input for a moment.
    for (int i = 0; i < 80 && !Level3d::Instance->canTouch; ++i) Run(0.1f);
    ASSERT_TRUE(Level3d::Instance->canTouch);
    // Sent by hand so that a listener left over from the destroyed level would be called here.
    EventDispatcher::Singleton()->DispatchEvent(EventID::UseBallCount);
    Drop(1);
    Run(2);
    // One drop must put exactly one ball on the field.
    EXPECT_EQ(field().size(), 1u);
}
