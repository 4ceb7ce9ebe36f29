#pragma once
// The window messages of the main interface: what the level controller, the balls and the other
// windows tell it (the parameter each takes in brackets).

namespace MainWindowMsg {
constexpr int Guide = 1;             // none: the hints page; int 1..4: a tutorial step
constexpr int Play = 2;              // none, or true: the first chains were broken (sign-in prompt)
constexpr int LevelUpPage = 3;       // none
constexpr int LuckyDrawHidden = 4;   // none; no effect
constexpr int Unlocking = 6;         // int; no effect
constexpr int Charge = 7;            // a stage point: the charge gauge there
constexpr int ChargeEnd = 8;         // none: hide the gauge
constexpr int BoosterDone = 9;       // "randomBtn" or "magnetBtn": that button back to normal
constexpr int BoosterModeOff = 10;   // "randomBall": the random button back to normal, else the magnet
constexpr int Combo = 11;            // int n >= 1: combo praise
constexpr int BestScorePage = 12;    // none
constexpr int ShowCoinBox = 13;      // none
constexpr int ShowLuckyDraw = 14;    // none
constexpr int CanClick = 15;         // bool: the booster buttons take clicks again
constexpr int DisposeBanner = 16;    // none: the best-score banner goes
}  // namespace MainWindowMsg
