#pragma once
// The windowed frame loop: real frame times, paced to the target frame rate when the driver does
// not wait for the display.
#include "CommandLine.h"

// Opens the game's window (an off-screen one is fine when only a screenshot is wanted). False, with
// a log line, when there is no display: the game then runs headless.
bool OpenGameWindow(const CommandLine& cl);

// Runs frames until the game quits or `cl.frames` have run.
void RunWindowed(const CommandLine& cl);
