#pragma once
// The window messages the game sends, by receiving window, and the texts some of them carry. A
// message is an integer with one optional parameter (`WindowData`), delivered synchronously by
// window name through `UIManager::SendWindowMessage`.

// To "MainWindow", the HUD.
class MainWindowMsg {
public:
    static constexpr int Guide = 1;                // none: the start hint; int 1 to 4: a tutorial step
    static constexpr int Play = 2;                 // none, or bool: true also brings the sign-in prompt
    static constexpr int LevelUpPage = 3;          // none
    static constexpr int LuckyDrawHidden = 4;      // none; no effect
    static constexpr int Unlocking = 6;            // int; no effect
    static constexpr int Charge = 7;               // 2D point in UI coordinates: the charge meter there
    static constexpr int TouchEnded = 8;           // none: hides the charge meter
    static constexpr int BoosterDone = 9;          // string: WindowMsgPara::RandomBtn or MagnetBtn
    static constexpr int BoosterModeChanged = 10;  // string: WindowMsgPara::RandomBall or MagnetBall
    static constexpr int Combo = 11;               // int: combo length - 1
    static constexpr int BestScorePage = 12;       // none
    static constexpr int CoinsArrived = 13;        // none: shows the collect button
    static constexpr int ShowLuckyDraw = 14;       // none
    static constexpr int BoostersClickable = 15;   // bool
    static constexpr int DisposeBanner = 16;       // none
    // Until the level window exists: the round's choices on the HUD (string "fail" or "replay").
    static constexpr int RoundChoice = 101;
};

// To "LevelWindow".
class LevelWindowMsg {
public:
    static constexpr int LevelUp = 1;  // none: the level-up page
    static constexpr int Fail = 2;     // none: the game-over page
    static constexpr int Replay = 3;   // none: the restart page
};

// String parameters of the messages above.
class WindowMsgPara {
public:
    static constexpr const char* RandomBtn = "randomBtn";
    static constexpr const char* MagnetBtn = "magnetBtn";
    // With BoosterModeChanged: the HUD resets the random-ball button on "randomBall", the magnet
    // button on anything else.
    static constexpr const char* RandomBall = "randomBall";
    static constexpr const char* MagnetBall = "magnetBall";
};
