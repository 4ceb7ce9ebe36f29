#pragma once
// What the bot does with the ball in hand, read off the field as a player reads it: where to aim,
// whether to take a booster first, and how long to hold the finger still before letting go.
class Level3d;

enum class Booster { None, RandomBall, Magnet };

struct BotPlan {
    float aimX = 0;
    Booster booster = Booster::None;
    float holdSeconds = 0;  // still before the lift; a charged drop burns
};

struct FieldReading {
    int balls = 0;
    int chained = 0;
    bool hasPair = false;  // two free balls of one value
    float top = -1e9f;     // the highest top of a resting ball
};

FieldReading ReadField(const Level3d& level);

// The simple plan aims at the highest equal ball, else anywhere. The smart plan also frees chained
// balls (or a high pile with a pair) with the magnet, puts a random ball on the largest ball on top
// of a high pile or on a large one, and charges a drop whose partner sits by chained balls so that
// its burst cuts their chains. `dropsSince*` count drops since the booster was last taken: a player
// does not take one on every ball.
BotPlan PlanDrop(const Level3d& level, bool smart, int dropsSinceRandom, int dropsSinceMagnet);
