// Saved fields the game did not write, and values at the edge of 64 bits: the game plays on with
// what is sound and keeps the rest aside.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "data/GameData.h"
#include "game/ItemData.h"
#include "tests/play/PlayFixture.h"

namespace {

using play::FloorY;

class HostileFieldTest : public PlayTest {
protected:
    bool DamagedCopyKept() const {
        std::error_code ec;
        return std::filesystem::exists(dataDir / "damaged", ec) && !std::filesystem::is_empty(dataDir / "damaged", ec);
    }
};

}  // namespace

TEST_F(HostileFieldTest, ValuesThatNoBallCanHoldAreLeftOutAndKeptAside) {
    Item chainedOverSix = Ball(PropParam3d::LockedValue, 3, FloorY(8));
    chainedOverSix.lastValue = 6;
    SaveField({Ball(3, -4, FloorY(4)), Ball(-8, -2, FloorY(4)), Ball(INT64_MAX, 0, FloorY(4)),
               Ball(INT64_MIN, 2, FloorY(4)), chainedOverSix, Ball(8, 4, FloorY(8))});
    StartGame();
    auto balls = field();
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0]->curValue(), 8);
    EXPECT_TRUE(engine::Log::Contains("value 3 is no ball value"));
    EXPECT_TRUE(engine::Log::Contains("lastValue 6 is no ball value"));
    EXPECT_TRUE(DamagedCopyKept());
}

TEST_F(HostileFieldTest, AFieldOfThousandsAtOneSpotRestoresOnlyTheLimitAndIsKeptAside) {
    SaveField(std::vector<Item>(3000, Ball(2, 0, FloorY(2))));
    StartGame();
    EXPECT_EQ(field().size(), ItemData::MaxBalls);
    EXPECT_TRUE(engine::Log::Contains("only the first 400 are restored"));
    EXPECT_TRUE(DamagedCopyKept());
    Run(1);  // the pile pushes itself apart without a crash
    EXPECT_LE(field().size(), ItemData::MaxBalls);
}

TEST_F(HostileFieldTest, TheLargestValueMergesNoMoreAndScoresStopAtTheTop) {
    const int64_t top = PropParam3d::LargestValue;
    // One falls onto the other.
    SaveField({Ball(top, -1, FloorY(top)), Ball(top, -1, FloorY(top) + 4), Ball(8, 4.5f, FloorY(8))});
    GameData::Singleton()->Load();
    GameData::Singleton()->setCurTotalScore(INT64_MAX - 1);
    GameData::Singleton()->setCurUnlockRoomValue(INT64_MAX);  // no unlock to hold the merges back
    GameData::Singleton()->Save();
    GameData::Recreate();
    StartGame();
    Run(0.3f);
    hand()->setCurValue(8);
    Drop(4.5f);
    Run(3);
    int tops = 0;
    for (PropParam3d* ball : field()) {
        EXPECT_GT(ball->curValue(), 0);
        tops += ball->curValue() == top;
    }
    EXPECT_EQ(tops, 2);
    EXPECT_FALSE(level()->isUnlocking);
    EXPECT_EQ(GameData::Singleton()->curTotalScore(), INT64_MAX);
}
