#pragma once
// What the app plugs in before the first scene, and does after the last frame.
#include "CommandLine.h"

// Registers every component type and applies the flags the game's parts read; false on a bad flag
// value or an unreadable script (already reported).
bool RegisterGame(const CommandLine& cl);
// The game's clock (dates, wall-clock waits) starts at `start` (seconds since 1970) and runs with
// the frames' unscaled time: headless runs and replays then see the same clock every time.
void UseGameClock(double start);
// In the window the game's clock is the wall clock moved by `seconds` (--clock-days).
void UseShiftedWallClock(double seconds);
// Writes the dump file, when asked for; false when it could not.
bool FinishGame(const CommandLine& cl);
