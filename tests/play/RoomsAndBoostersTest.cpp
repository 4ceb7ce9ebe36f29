// Rooms, the end of a round and the boosters end to end: the real scene, physics and input path.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "framework/EventID.h"
#include "game/Room.h"
#include "tests/play/PlayFixture.h"
#include "tests/play/RecordingWindow.h"

using engine::Ref;
using engine::Vector3;

namespace {

using play::FloorY;
using play::Radius;

// Resting on the floor of the first room at x.
Item OnFloor(int64_t value, float x) {
    // Gives the ball the height its own size needs, so that it starts at rest instead of falling
    // or being pushed out of the floor. A 4 has radius 0.5417, so its centre goes to -11.1 +
    // 0.5417 = -10.558.
    return PlayTest::Ball(value, x, FloorY(value));
}

// The first room's dead zone spans world y 3 to 5.5.
constexpr float kDeadZoneY = 4.25f;

// Call order matters: SaveGame first, then RecordingWindow::Register if the test needs one, then
// StartGame. The other helpers read the running level, so they work only after StartGame.
class RoomsAndBoostersTest : public PlayTest {
protected:
    // A saved game with these balls and this unlock value.
    void SaveGame(const std::vector<Item>& balls, int64_t unlockValue = 256) {
        // SaveField drops the GameData instance when it is done, so the save has to be loaded
        // again before the unlock value can be added to it. The Recreate at the end makes
        // StartGame begin from what was saved, not from this instance.
        SaveField(balls);
        GameData* data = GameData::Singleton();
        data->Load();
        data->setCurUnlockRoomValue(unlockValue);
        data->Save();
        GameData::Recreate();
    }
    std::string Label() const {
        // Room 0 is read before and after an unlock alike. A missing text component gives a string
        // that matches no expected number, so the comparison fails instead of a null being
        // followed.
        auto* text = level()->rooms.at(0)->textObj->GetComponent<engine::TextMesh>();
        return text ? text->text : "<no label>";
    }
    // Holds a field ball still where it is, as if something held it there.
    static void Pin(PropParam3d* ball, Vector3 at) {
        // Kinematic comes first: gravity and contacts then no longer move the ball, and it stays
        // where the next line puts it. The ball is not released again, so later SetPosition calls
        // also hold.
        ball->body()->SetIsKinematic(true);
        ball->transform()->SetPosition(at);
    }
    void Steps(int n) {
        // Each frame lasts one fixed time step, so n frames stand for n physics steps. Tests that
        // count steps need this; Run counts seconds.
        for (int i = 0; i < n; ++i) engine::Engine::Frame(engine::Time::fixedDeltaTime());
    }
    std::vector<int64_t> Values() const {
        std::vector<int64_t> values;
        // Values come in field order, so a comparison with a list also checks the order. Sort them
        // first where the order does not matter.
        for (PropParam3d* ball : field()) values.push_back(ball->curValue());
        return values;
    }
    void RunUntilUnlocked(float limit = 8) {
        // Gives up silently after `limit` seconds, so callers must check roomsOpened themselves.
        // It waits for the first unlock only: once a room has opened, the loop ends at once.
        for (float t = 0; t < limit && level()->roomsOpened == 0; t += 0.1f) Run(0.1f);
    }
};

TEST_F(RoomsAndBoostersTest, TheFirst256OpensTheRoomAndTheLabelThenReads512) {
    // Radius(128) is 0.6667, so the centres are 1.3133 apart while the radii add up to 1.3333. The
    // two balls overlap by 0.02 and touch from the first physics step, with no need to roll
    // together.
    float r = Radius(128) - 0.01f;
    SaveGame({OnFloor(128, -r), OnFloor(128, r), OnFloor(4, 5)});
    StartGame();
    EXPECT_EQ(Label(), "256");
    bool unlocking = false;
    // Goes frame by frame, for a second at most, to stop right where the unlock begins. The next
    // check needs that moment: the saved unlock value has already doubled while the room is still
    // closed.
    for (int frame = 0; frame < 60 && !unlocking; ++frame) {
        engine::Engine::Frame(1.0f / 60);
        unlocking = level()->isUnlocking;
    }
    ASSERT_TRUE(unlocking) << "the merge into 256 starts the unlock";
    EXPECT_EQ(GameData::Singleton()->curUnlockRoomValue(), 512);
    RunUntilUnlocked();
    EXPECT_EQ(level()->roomsOpened, 1);
    EXPECT_FALSE(level()->isUnlocking);
    EXPECT_EQ(Label(), "512");
    EXPECT_TRUE(level()->rooms[0]->textObj->activeSelf());
    EXPECT_EQ(Values(), std::vector<int64_t>{4}) << "the key ball is used up, the 4 stays";
    Run(1.5f);
    ASSERT_EQ(field().size(), 1u);
    EXPECT_NEAR(field()[0]->transform()->position().y, FloorY(4), 0.3f) << "back on the floor of the new room";
}

TEST_F(RoomsAndBoostersTest, AfterTheUnlockAt2048TheTwosAreGoneAndTheFoursStay) {
    // There is just one 2048, so no merge can make the key ball: a loaded ball that already equals
    // the unlock value has to be enough. The equal small balls lie eight apart and cannot meet by
    // themselves.
    SaveGame({OnFloor(2048, 0), OnFloor(2, -5), OnFloor(4, -3), OnFloor(2, 3), OnFloor(4, 5)}, 2048);
    StartGame();
    // Checked before the unlock has run: the pool has already given up the 2 and gained the 32 by
    // the time the field is restored.
    EXPECT_EQ(level()->randomPool, (std::vector<int64_t>{4, 8, 16, 32}));
    RunUntilUnlocked();
    ASSERT_EQ(level()->roomsOpened, 1);
    EXPECT_EQ(Values(), (std::vector<int64_t>{4, 4}));
    EXPECT_EQ(Label(), "4096");
}

TEST_F(RoomsAndBoostersTest, InputAndDeadZonesAreIgnoredDuringAnUnlock) {
    float r = Radius(128) - 0.01f;
    SaveGame({OnFloor(128, -r), OnFloor(128, r), OnFloor(8, 5)});
    StartGame();
    // A Ref turns false when its object is destroyed, which a plain pointer cannot show. Index 2
    // is the 8, because the restored field keeps the order of the saved list.
    Ref<PropParam3d> eight = field().at(2);
    for (int frame = 0; frame < 60 && !level()->isUnlocking; ++frame) engine::Engine::Frame(1.0f / 60);
    ASSERT_TRUE(level()->isUnlocking && eight);
    // Pinned only once the unlock is running, so that no dead zone steps are counted before it.
    // The ball then stays in the zone for more than a second while the game goes on.
    Pin(eight.get(), {5, kDeadZoneY, 0});
    Run(0.3f);
    PropParam3d* held = hand();
    ASSERT_TRUE(held);
    float x = held->transform()->position().x;
    Drop(4);
    Run(1);
    EXPECT_EQ(hand(), held) << "the drop is ignored";
    EXPECT_EQ(held->transform()->position().x, x) << "so is the drag";
    EXPECT_TRUE(level()->isUnlocking);
    EXPECT_EQ(level()->gameOvers, 0) << "a ball resting in the dead zone does not end the round meanwhile";
    RunUntilUnlocked();
    ASSERT_EQ(level()->roomsOpened, 1);
    Run(0.3f);
    Drop(-4);
    Run(0.5f);
    EXPECT_NE(hand(), held) << "input works again after the unlock";
    EXPECT_EQ(level()->gameOvers, 0);
}

TEST_F(RoomsAndBoostersTest, ABallRestingTenStepsInTheDeadZoneEndsTheRoundOneThatLeavesStartsTheCountAgain) {
    SaveGame({OnFloor(16, -4)});
    // Must come before StartGame, so that the scene creates the recording window and not the
    // game's own. Last() is set when that window is made.
    RecordingWindow::Register("LevelWindow");
    StartGame();
    PropParam3d* ball = field()[0];
    Room* room = level()->rooms[0];
    Pin(ball, {-4, kDeadZoneY, 0});
    // Six steps, a break, then eight: without the reset they would add up to 14 and end the round.
    // With it the count stands at eight, and the four steps that follow bring it to 12, past the
    // ten needed.
    Steps(6);
    EXPECT_GT(room->deadTimeCt, 0);
    ball->transform()->SetPosition({-4, 8, 0});  // out of the zone
    Steps(2);
    EXPECT_EQ(room->deadTimeCt, 0) << "leaving the zone resets the count";
    ball->transform()->SetPosition({-4, kDeadZoneY, 0});
    Steps(8);
    EXPECT_EQ(level()->gameOvers, 0) << "six and eight steps are never ten in a row";
    Steps(4);
    EXPECT_EQ(level()->gameOvers, 1);
    EXPECT_TRUE(level()->alreadyDead);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(RecordingWindow::Last());
    ASSERT_FALSE(RecordingWindow::Last()->messages.empty());
    EXPECT_EQ(RecordingWindow::Last()->messages.back().first, LevelWindowMsg::Fail) << "the end-of-round screen";
    // The ball is still pinned inside the zone, so these frames would bring a second game over if
    // the first one did not stop the counting.
    Steps(30);
    EXPECT_EQ(level()->gameOvers, 1) << "one game over per round";
}

TEST_F(RoomsAndBoostersTest, TheMagnetPairsTheEightsAndTheFirstTwoSixteensAndFreesChains) {
    // A chained ball is saved with value -2, and the number it gets back is in lastValue. With
    // lockLevel 1 a single cut frees it. Radius gives -2 size class 0, so it is placed with radius
    // 0.5.
    Item chained = OnFloor(-2, 6);
    chained.lockLevel = 1;
    chained.lastValue = 64;
    // The balls stand two apart and the largest radius among them is 0.625, so no two touch and
    // every merge here is the magnet's doing. The indexes used below follow this list: 0 and 2 are
    // the 8s, 1, 3 and 4 the 16s, 5 the 32, 6 the chained ball.
    SaveGame(
        {OnFloor(8, -6), OnFloor(16, -4), OnFloor(8, -2), OnFloor(16, 0), OnFloor(16, 2), OnFloor(32, 4), chained});
    StartGame();
    std::vector<Ref<PropParam3d>> b;
    // Kept apart from field(), whose indexes shift as balls merge away. Here each index goes on
    // meaning the same ball, and a ball that is gone reads as false.
    for (PropParam3d* ball : field()) b.emplace_back(ball);
    int magnets = static_cast<int>(GameData::Singleton()->GetStatisticCount(EventID::MagnetCount));
    Run(0.3f);
    level()->SetMagnetBall();
    Run(1);
    ASSERT_TRUE(level()->IsMagnet());
    Drop(0);
    Run(0.5f);
    EXPECT_TRUE(level()->duringMagnet);
    Run(1.5f);  // arrival and work
    EXPECT_EQ(b[6]->curValue(), 64) << "the magnet frees the chained ball";
    EXPECT_TRUE(b[6]->burning);
    Run(5);
    EXPECT_FALSE(level()->duringMagnet);
    ASSERT_TRUE(hand()) << "a new ball after the magnet";
    EXPECT_NE(hand()->curValue(), PropParam3d::MagnetValue);
    // Calling SetMagnetBall directly takes nothing off the count, while a refund adds one, so an
    // unchanged count means there was no refund.
    EXPECT_EQ(GameData::Singleton()->GetStatisticCount(EventID::MagnetCount), magnets)
        << "a used magnet is not refunded";
    // True when exactly one of the two is gone. Which one survives is left open, so the next line
    // picks whichever is still there.
    EXPECT_NE(!b[0], !b[2]) << "one of the two 8s flew into the other";
    PropParam3d* eights = b[0] ? b[0].get() : b[2].get();
    ASSERT_TRUE(eights);
    EXPECT_EQ(eights->curValue(), 16);
    EXPECT_NE(!b[1], !b[3]) << "one of the first two 16s flew into the other";
    PropParam3d* sixteens = b[1] ? b[1].get() : b[3].get();
    ASSERT_TRUE(sixteens);
    EXPECT_EQ(sixteens->curValue(), 32);
    ASSERT_TRUE(b[4] && b[5]);
    // The pairs come from the field as it was: the 16 made from the 8s does not go on to join this
    // one, nor does the new 32 join the old one.
    EXPECT_EQ(b[4]->curValue(), 16) << "the third 16 stays unpaired";
    EXPECT_EQ(b[5]->curValue(), 32);
    EXPECT_TRUE(level()->canMerge);
}

TEST_F(RoomsAndBoostersTest, ReviveKeepsTheThreeLargestAndZeroesTheLevelScore) {
    SaveGame({OnFloor(4, -5), OnFloor(64, -2.5f), OnFloor(8, 0), OnFloor(128, 2.5f), OnFloor(2, 5)});
    StartGame();
    GameData* data = GameData::Singleton();
    data->setCurScore(40);
    data->setCurTotalScore(90);
    level()->GameOver();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // True means revive, false means starting over. Time runs again as soon as the call returns,
    // but the balls are removed over the following frames, hence the Run before the field is
    // checked.
    level()->ClearBall(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Run(0.7f);
    std::vector<int64_t> kept = Values();
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<int64_t>{8, 64, 128}));
    EXPECT_EQ(data->curScore(), 0);
    EXPECT_EQ(data->curTotalScore(), 90);
    EXPECT_FALSE(level()->alreadyDead);
    // If no scene was saved, the empty object takes its place, so the size check fails instead of
    // an empty optional being read.
    EXPECT_EQ(ItemData::FromJson(data->sceneData.value_or("{}")).data.size(), 3u) << "the kept field is saved";
}

TEST_F(RoomsAndBoostersTest, StartingOverResetsTheRoundButKeepsBestScoreCoinsAndBoosters) {
    // The unlock value and the numbers set below differ from those of a new round, so each reset
    // shows. Without that, a value nobody reset could pass for a reset one.
    SaveGame({OnFloor(512, -3), OnFloor(64, 3)}, 1024);
    StartGame();
    GameData* data = GameData::Singleton();
    data->setCurLevel(4);
    data->setCurScore(70);
    data->setCurTotalScore(700);
    // Read after the total was set to 700, so it may or may not include that score already. The
    // max in the later check covers both cases.
    int64_t best = data->bestScore();
    data->curCoin = 123;
    data->SetStatisticCount(EventID::RandomBallCount, 5, false);
    data->SetStatisticCount(EventID::MagnetCount, 3, false);
    data->setLockLv(2);
    data->setLockNum(4);
    Ref<PropParam3d> oldHand = hand();
    level()->GameOver();
    level()->ClearBall(false);
    Run(0.7f);
    EXPECT_TRUE(field().empty());
    ASSERT_TRUE(hand());
    EXPECT_EQ(level()->curMaxValue, hand()->curValue()) << "only the new ball in hand counts";
    EXPECT_EQ(data->curUnlockRoomValue(), 256);
    EXPECT_EQ(Label(), "256");
    EXPECT_EQ(data->curLevel(), 1);
    EXPECT_EQ(data->curScore(), 0);
    EXPECT_EQ(data->curTotalScore(), 0);
    EXPECT_EQ(data->lockLv(), 1);
    EXPECT_EQ(data->lockNum(), 1);
    EXPECT_EQ(level()->randomPool, (std::vector<int64_t>{2, 4, 8, 16}));
    EXPECT_EQ(data->bestScore(), std::max<int64_t>(best, 700));
    EXPECT_EQ(data->curCoin, 123);
    EXPECT_EQ(data->GetStatisticCount(EventID::RandomBallCount), 5);
    EXPECT_EQ(data->GetStatisticCount(EventID::MagnetCount), 3);
    EXPECT_FALSE(oldHand) << "the ball in hand is replaced";
    ASSERT_TRUE(hand());
    EXPECT_LE(hand()->curValue(), 16);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RoomsAndBoostersTest, ABurningMergeCutsNearbyChainsAndAFreedBallBurns) {
    // As with the 128s above, the 8s overlap by 0.02 and merge at x = 0. Both chained balls lie
    // 2.2 from there, so the same burst reaches both and takes one level off each: 1 becomes 0 and
    // frees the ball, 2 becomes 1 and leaves it chained.
    float r = Radius(8) - 0.01f;
    Item burning = OnFloor(8, -r);
    burning.burning = true;
    burning.trailIndex = 2;
    Item once = OnFloor(-2, -2.2f);
    once.lockLevel = 1;
    once.lastValue = 32;
    Item twice = OnFloor(-2, 2.2f);
    twice.lockLevel = 2;
    twice.lastValue = 4;
    SaveGame({burning, OnFloor(8, r), once, twice});
    StartGame();
    Ref<PropParam3d> freed = field()[2], stillChained = field()[3];
    EXPECT_FALSE(freed->canMerge);
    Run(1.5f);
    ASSERT_TRUE(freed && stillChained);
    EXPECT_EQ(freed->lockLv(), 0);
    EXPECT_EQ(freed->curValue(), 32);
    EXPECT_TRUE(freed->burning);
    EXPECT_EQ(freed->GetTrailEft(), 2) << "the fire trail";
    EXPECT_TRUE(freed->canMerge);
    EXPECT_EQ(stillChained->lockLv(), 1);
    EXPECT_EQ(stillChained->curValue(), PropParam3d::LockedValue);
    EXPECT_FALSE(stillChained->burning);
    bool sixteen = false;
    // Looks through the whole field because the test does not fix which of the two 8s lives on as
    // the 16.
    for (PropParam3d* ball : field()) sixteen |= ball->curValue() == 16 && !ball->burning;
    EXPECT_TRUE(sixteen) << "the burst ends the burning of the merged ball";
}

TEST_F(RoomsAndBoostersTest, ACancelledBoosterFliesBackAndIsRefunded) {
    struct Case {
        // A pointer to member lets both boosters go through the same steps; only the method, the
        // statistic and the special value differ.
        void (Level3d::*use)();
        int statistic;
        int64_t value;
    };
    for (Case c : {Case{&Level3d::UseRandomBall, EventID::RandomBallCount, PropParam3d::RandomValue},
                   Case{&Level3d::SetMagnetBall, EventID::MagnetCount, PropParam3d::MagnetValue}}) {
        FreshProcess();
        StartGame();
        Run(0.3f);
        GameData* data = GameData::Singleton();
        int64_t before = data->GetStatisticCount(c.statistic);
        PropParam3d* held = hand();
        int64_t number = held->curValue();
        (level()->*c.use)();
        // The booster changes the ball already in hand instead of replacing it, so `held` stays
        // valid and has to remember its number for the cancel.
        EXPECT_EQ(held->curValue(), c.value);
        Run(1);
        level()->CancelProp();
        // The refund and the number are back as soon as CancelProp returns. The models follow only
        // after the flight back, so they are checked a second later.
        EXPECT_EQ(data->GetStatisticCount(c.statistic), before + 1);
        EXPECT_EQ(held->curValue(), number);
        Run(1);
        EXPECT_TRUE(held->model->activeSelf()) << "the number model shows again";
        EXPECT_FALSE(held->transform()->Find("colorModel") || held->transform()->Find("magnetModel"));
        Drop(0);
        Run(0.3f);
        ASSERT_FALSE(field().empty());
        EXPECT_EQ(field().back()->curValue(), number) << "it drops as the number it was";
    }
}

// A drop replaces only the pending next ball: the clear after start over or revive, and the
// lucky-draw message after an unlock, still come.
TEST_F(RoomsAndBoostersTest, ADropRightAfterAClearLetsTheClearFinish) {
    // Both kinds of clear start from the same five balls. Reviving must leave 64, 8 and 128, and
    // starting over must leave none.
    for (bool keep3 : {false, true}) {
        FreshProcess();
        SaveGame({OnFloor(4, -5), OnFloor(64, -2.5f), OnFloor(8, 0), OnFloor(128, 2.5f), OnFloor(2, 5)});
        StartGame();
        Run(0.3f);
        level()->alreadyDead = true;
        level()->GameOver();
        level()->ClearBall(keep3);
        // No frame runs between ClearBall and this drop, so the clear is still pending when the
        // drop comes. If the drop cancelled it, the old balls would stay on the field.
        Drop(0);
        Run(1);
        EXPECT_EQ(field().size(), keep3 ? 3u : 0u) << (keep3 ? "revive" : "start over");
        EXPECT_FALSE(level()->alreadyDead) << (keep3 ? "revive" : "start over");
    }
}

TEST_F(RoomsAndBoostersTest, TheLuckyDrawMessageComesSixSecondsAfterAnUnlockWhateverIsDropped) {
    float r = Radius(128) - 0.01f;
    SaveGame({OnFloor(128, -r), OnFloor(128, r), OnFloor(4, 5)});
    RecordingWindow::Register("MainWindow");
    StartGame();
    RunUntilUnlocked();
    ASSERT_EQ(level()->roomsOpened, 1);
    // Each pass makes a drop while the message is still waiting, so one drop that cancelled the
    // delayed work would be enough to lose it.
    for (float x : {-4.0f, 4.0f, -2.0f}) {
        Run(0.3f);
        Drop(x);
        Run(0.5f);
    }
    Run(3);
    bool luckyDraw = false;
    // Looks at every message, since others may reach the window after the one sought and back()
    // would then miss it.
    for (auto& m : RecordingWindow::Last()->messages) luckyDraw |= m.first == 14;
    EXPECT_TRUE(luckyDraw);
}

TEST_F(RoomsAndBoostersTest, ADropRightAfterTheMagnetStillRemovesItsLightning) {
    constexpr const char* kLightning = "Effect/effect_trail_citie_ballBase";  // of the first ball skin
    SaveGame({OnFloor(8, -4), OnFloor(8, 4)});
    StartGame();
    Run(0.3f);
    level()->SetMagnetBall();
    Run(1);
    Drop(0);
    Run(1);
    ASSERT_TRUE(level()->duringMagnet);
    // Waits up to ten seconds for the first frame with a new ball in hand and the magnet finished.
    // That is the short time in which a drop is possible while the lightning is still there.
    for (int frame = 0; frame < 600 && !(hand() && !level()->duringMagnet); ++frame) engine::Engine::Frame(1.0f / 60);
    ASSERT_TRUE(hand()) << "the next ball after the magnet";
    // Without this check the last one would prove little: the lightning might have gone before the
    // drop.
    EXPECT_TRUE(engine::GameObject::Find(kLightning)) << "the lightning is still on the pair";
    Drop(3);
    Run(2);
    EXPECT_FALSE(engine::GameObject::Find(kLightning));
}

TEST_F(RoomsAndBoostersTest, BothLightningTrailsOfAMagnetPairReachOutTogether) {
    SaveGame({OnFloor(8, -4), OnFloor(8, 4), OnFloor(32, -1.5f), OnFloor(32, 1.5f)});
    StartGame();
    Run(0.3f);
    level()->SetMagnetBall();
    Run(1);
    Ref<PropParam3d> magnet = hand();
    ASSERT_TRUE(level()->IsMagnet());
    Drop(0);
    // The trails are children of the magnet; note the frame each starts to stretch.
    std::map<engine::Transform*, int> started;
    // Stops when the magnet is destroyed, because its children can no longer be read then. emplace
    // leaves an existing entry alone, so each trail keeps the first frame in which it had any
    // length.
    for (int frame = 0; frame < 240 && magnet; ++frame) {
        engine::Engine::Frame(1.0f / 60);
        for (engine::Transform* child : magnet->transform()->children())
            if (child->gameObject()->name.find("citie_01") != std::string::npos && child->localScale().y > 0)
                started.emplace(child, frame);
    }
    ASSERT_EQ(started.size(), 4u) << "two pairs, two trails each";
    std::vector<int> frames;
    for (auto& [trail, frame] : started) frames.push_back(frame);
    // Sorting puts the two trails of a pair side by side: frames such as 12, 12, 30, 30 pass,
    // while 12, 14, 30, 30 would mean that one pair did not start together.
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(frames[2], frames[3]);
    EXPECT_NE(frames[1], frames[2]) << "each pair draws its own delay";
}

TEST_F(RoomsAndBoostersTest, TheEffectAnchorsStartOnScreenAwayFromTheOrigin) {
    StartGame();
    auto* camera = level()->cameraObj->GetComponent<engine::Camera>();
    ASSERT_TRUE(camera);
    for (auto* anchor : {level()->scoreUpUIHolder.get(), level()->chestUIHolder.get(), level()->randomBallHolder.get(),
                         level()->magnetBallHolder.get(), level()->bestTxtHolder.get()}) {
        ASSERT_TRUE(anchor);
        Vector3 at = anchor->transform()->position();
        // An anchor that was never placed would sit at the origin with length 0. The viewport
        // check alone could miss that, as the origin may itself be in view.
        EXPECT_GT(at.magnitude(), 5) << anchor->name;
        Vector3 seen = camera->WorldToViewportPoint(at);
        EXPECT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1) << anchor->name;
    }
    EXPECT_GT(level()->scoreUpUIHolder->transform()->position().y, level()->magnetBallHolder->transform()->position().y)
        << "the score sits above the boosters";
}

TEST_F(RoomsAndBoostersTest, LockWavesKeepTheChainedShareUnderTheScenesLimit) {
    SaveGame(play::Pile(12));
    StartGame();
    GameData* data = GameData::Singleton();
    data->holdShown = true;
    data->setLockNum(5);
    auto chained = [this] {
        int n = 0;
        for (PropParam3d* ball : field()) n += ball->lockLv() > 0 ? 1 : 0;
        return n;
    };
    ASSERT_LT(level()->lockWaveMaxShare, 1);
    // The cast rounds down: with a share of 0.3, twelve balls would allow 3.6, so 3. The assert
    // after it makes sure the limit lies below the five asked for; otherwise the test would not
    // show which of the two held the wave back.
    int limit = static_cast<int>(level()->lockWaveMaxShare * static_cast<float>(field().size()));
    ASSERT_LT(limit, 5);
    level()->LockBall(false);
    EXPECT_EQ(chained(), limit) << "five asked for, no more than the limit given";
    data->setCurLevel(2);  // a level-up wave, on a field chained enough already
    EXPECT_EQ(chained(), limit);
    EXPECT_EQ(data->lockNum(), 5) << "and the waves do not grow meanwhile";
}

}  // namespace
