#pragma once
// On a fatal signal (a crash, a failed assert, an uncaught exception) the recording of the run so
// far goes to "<data folder>/crash/crash-<start time>-<pid>.jsonl", and the player is told where on
// stderr and in log.txt. `dropmerge --replay` plays the capsule back.
class CrashCapsule {
public:
    // Make once the recording has started and the data folder is known: opens the run's capsule,
    // still empty, clears the empty ones of earlier runs that were killed, and takes the signals.
    CrashCapsule();
    // A normal exit: the signals go back, and the empty capsule goes.
    ~CrashCapsule();
    CrashCapsule(const CrashCapsule&) = delete;
    CrashCapsule& operator=(const CrashCapsule&) = delete;
};
