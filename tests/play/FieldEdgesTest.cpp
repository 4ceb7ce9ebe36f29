// Balls that leave the field, blown over the walls by blasts, are gone: those that fall beside the
// walls and those that come down on top of one. Balls inside the walls stay.
#include <gtest/gtest.h>

#include "tests/play/PlayFixture.h"

namespace {

class FieldEdgesTest : public PlayTest {};

}  // namespace

TEST_F(FieldEdgesTest, ABallOutsideTheWallsIsGoneAndOneInsideStays) {
    struct Case {
        const char* where;
        float x, y;
        bool stays;
    } cases[] = {
        {"coming down on top of the right wall", 8, 31, false},
        {"coming down on top of the left wall", -8.5f, 31, false},
        {"falling beside the right wall", 9.8f, 0, false},
        {"falling into the field from high above", 6, 31, true},
        {"resting on the floor by the right wall", 6.4f, play::FloorY(2), true},
    };
    for (const Case& c : cases) {
        FreshProcess();
        SaveField({Ball(2, c.x, c.y), Ball(8, 0, play::FloorY(8))});
        StartGame();
        Run(6);
        bool found = false;
        for (PropParam3d* ball : field()) found |= ball->curValue() == 2;
        EXPECT_EQ(found, c.stays) << c.where;
        engine::Engine::Shutdown();
    }
}
