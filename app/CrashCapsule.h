#pragma once
// On a fatal signal (a crash, a failed assert, an uncaught exception) the recording of the run so
// far goes to "<data folder>/crash/crash-<time>-<pid>.jsonl", and the player is told where on stderr
// and in log.txt. `dropmerge --replay` plays the capsule back.
namespace CrashCapsule {

// Call once the recording has started and the data folder is known.
void Install();

}  // namespace CrashCapsule
