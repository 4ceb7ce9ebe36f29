#pragma once
// The game's start-up, in its fixed order: services, tweens, tables, frame rate, input, windows,
// resource release, the level controller, single touch. `Launch` runs it once at start.
class Launch;

void RunStartupSequence(Launch& launch);
// A scene loaded after the first: start-up has run, only its level controller is new.
void StartLaterScene(Launch& launch);
