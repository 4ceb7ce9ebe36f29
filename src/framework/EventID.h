#pragma once
// The integer identifiers of the event bus. Those marked statistic are also keys of the game
// state's statistics map: setting that statistic dispatches the event of the same number.

class EventID {
public:
    static constexpr int WindowOpen = 60;
    static constexpr int WindowClose = 61;
    static constexpr int ComplateLevelCount = 103;  // statistic
    static constexpr int PlayGameDayCount = 105;    // statistic
    static constexpr int LevelChange = 106;
    static constexpr int LevelUp = 107;
    static constexpr int CurLevelScore = 108;
    static constexpr int TotalCoinCount = 109;  // statistic
    static constexpr int TotalScore = 111;
    static constexpr int BestScore = 112;
    static constexpr int AudioToggle = 113;  // the sound switch changed; parameter: the new flag
    static constexpr int LastTime = 200;     // statistic
    static constexpr int UpdateScore = 400;
    static constexpr int RandomBallCount = 401;     // statistic
    static constexpr int MagnetCount = 402;         // statistic
    static constexpr int UseBallCount = 403;        // statistic
    static constexpr int LuckyLastTimeStamp = 404;  // statistic
    static constexpr int BallPassLevelCount = 500;  // statistic base: 500 + ball-skin id
};
