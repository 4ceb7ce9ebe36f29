#pragma once
// The composition root: every component type by the name templates and scenes use, the links
// between subsystems that must not know each other, and the reset of every manager.

// Registers the engine's and the game's components and installs the start-up sequence.
void RegisterAllComponents();

// Drops every process-wide manager of the game, so the next use makes a fresh one, as in a new
// process. Tests and benchmarks call it between runs; the engine's own state is theirs to reset.
void ResetGameManagers();
